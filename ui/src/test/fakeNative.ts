import { setTransport, type BridgeMessage, type JsonObject } from "../lib/native";

export type Handler = (args: JsonObject) => unknown;

/**
 * A stand-in for the shell: each command or service answers through a handler
 * (throw to reject), unknown names reject with "not available", and the
 * clipboard is a plain variable that the page reads and writes.
 */
export interface FakeNative {
  calls: BridgeMessage[];
  /** What readText answers; `source` stands for the app the shell names. */
  clipboard: { text: string; concealed: boolean; source?: string } | null;
  handlers: Record<string, Handler>;
  idCount: number;
  names(): string[];
  callsOf(cmd: string): JsonObject[];
}

export function fakeNative(handlers: Record<string, Handler> = {}): FakeNative {
  const fake: FakeNative = {
    calls: [],
    clipboard: { text: "", concealed: false },
    handlers: {
      "shell:clipboard.readText": () => {
        if (fake.clipboard === null) throw new Error("clipboard holds no text");
        return { ...fake.clipboard };
      },
      "shell:clipboard.setLimit": () => null,
      "shell:clipboard.writeText": (args: JsonObject) => {
        fake.clipboard = { text: String(args.text), concealed: false };
        return null;
      },
      generate_id: () => `id-${++fake.idCount}`,
      get_frontmost_app: () => null,
      "shell:window.pasteTarget": () => null,
      ai_check_available: () => false,
      ...handlers,
    },
    idCount: 0,
    /** The command names called so far, in order. */
    names(): string[] {
      return fake.calls.map((c) => c.cmd);
    },
    callsOf(cmd: string): JsonObject[] {
      return fake.calls.filter((c) => c.cmd === cmd).map((c) => c.args);
    },
  };
  setTransport(async (message) => {
    fake.calls.push(message);
    const handler = fake.handlers[message.cmd];
    if (!handler) throw new Error("not available");
    return handler(message.args);
  });
  return fake;
}

/** A detection answer for plain text. */
export function textDetection(content: string) {
  return {
    contentType: "text",
    preview: content.length > 50 ? `${content.slice(0, 50)}...` : content,
    metadata: { charCount: content.length, wordCount: content.split(/\s+/).filter(Boolean).length },
    isSecret: false,
  };
}

/** Resolves after pending promise callbacks (several hops of the bridge) have run. */
export async function flushPromises(rounds = 10): Promise<void> {
  for (let i = 0; i < rounds; i++) await Promise.resolve();
}

/** A promise with its settle functions outside, to hold a call open. */
export function deferred<T>() {
  let resolve!: (v: T) => void;
  let reject!: (e: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}
