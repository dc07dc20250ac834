import { afterEach, describe, expect, it, vi } from "vitest";
import {
  appWindow,
  clipboard,
  commands,
  invoke,
  opener,
  setTransport,
  shortcut,
  SHORTCUT_EVENT,
  type BridgeMessage,
} from "./native";

function recordingTransport(answer: (m: BridgeMessage) => unknown = () => null) {
  const sent: BridgeMessage[] = [];
  setTransport(async (m) => {
    sent.push(m);
    return answer(m);
  });
  return sent;
}

describe("invoke", () => {
  afterEach(() => {
    delete (window as unknown as { webkit?: unknown }).webkit;
  });

  it("posts {cmd, args} to the WebKit handler and resolves with its value", async () => {
    const postMessage = vi.fn(async () => ({ ok: 1 }));
    (window as unknown as { webkit: unknown }).webkit = {
      messageHandlers: { quillory: { postMessage } },
    };
    await expect(invoke("generate_id", {})).resolves.toEqual({ ok: 1 });
    expect(postMessage).toHaveBeenCalledWith({ cmd: "generate_id", args: {} });
  });

  it("rejects with 'not available' when there is no bridge", async () => {
    await expect(invoke("generate_id")).rejects.toBe("not available");
  });

  it.each([
    ["an Error's message", new Error("command not found: nope"), "command not found: nope"],
    ["a bare string", "Invalid JSON: x", "Invalid JSON: x"],
    ["an error-like object", { message: "boom" }, "boom"],
    ["anything else as text", 42, "42"],
  ])("rejects with a string reason from %s", async (_label, reason, expected) => {
    setTransport(() => Promise.reject(reason));
    await expect(invoke("detect_content", { content: "x" })).rejects.toBe(expected);
  });

  it("sends only plain JSON: undefined members and functions drop out, dates become text", async () => {
    const sent = recordingTransport();
    await invoke("x", {
      a: 1,
      gone: undefined,
      fn: () => 1,
      nested: { b: undefined, c: [1, undefined] },
      when: new Date("2024-01-02T03:04:05.000Z"),
    });
    expect(sent[0].args).toEqual({
      a: 1,
      nested: { c: [1, null] },
      when: "2024-01-02T03:04:05.000Z",
    });
    expect(Object.keys(sent[0].args)).not.toContain("gone");
  });

  it("rejects without sending when the arguments cannot be JSON", async () => {
    const sent = recordingTransport();
    const cyclic: Record<string, unknown> = {};
    cyclic.self = cyclic;
    await expect(invoke("x", cyclic)).rejects.toMatch(/circular/i);
    expect(sent).toHaveLength(0);
  });

  it("turns an unanswered reply (undefined) into null", async () => {
    setTransport(async () => undefined);
    await expect(invoke("get_frontmost_app")).resolves.toBeNull();
  });
});

describe("command wrappers", () => {
  it.each([
    ["detectContent", () => commands.detectContent("c"), "detect_content", { content: "c" }],
    [
      "transformContent",
      () => commands.transformContent("c", "format_json"),
      "transform_content",
      { content: "c", transformation: "format_json" },
    ],
    ["getJwtInfo", () => commands.getJwtInfo("t"), "get_jwt_info", { token: "t" }],
    ["formatJson", () => commands.formatJson("c"), "format_json", { content: "c" }],
    ["minifyJson", () => commands.minifyJson("c"), "minify_json", { content: "c" }],
    ["decodeBase64", () => commands.decodeBase64("c"), "decode_base64", { content: "c" }],
    ["encodeBase64", () => commands.encodeBase64("c"), "encode_base64", { content: "c" }],
    ["parseTimestamp", () => commands.parseTimestamp("1"), "parse_timestamp", { timestamp: "1" }],
    ["parseColor", () => commands.parseColor("red"), "parse_color", { color: "red" }],
    ["parseUrl", () => commands.parseUrl("https://a"), "parse_url", { urlStr: "https://a" }],
    [
      "checkRiskyApp",
      () => commands.checkRiskyApp("Slack"),
      "check_risky_app",
      { appName: "Slack" },
    ],
    ["getFrontmostApp", () => commands.getFrontmostApp(), "get_frontmost_app", {}],
    ["generateId", () => commands.generateId(), "generate_id", {}],
    [
      "aiSearch",
      () => commands.aiSearch("q", [{ id: "1", preview: "p", content_type: "json" }]),
      "ai_search",
      { query: "q", entries: [{ id: "1", preview: "p", content_type: "json" }] },
    ],
    [
      "aiGenerateLabel",
      () => commands.aiGenerateLabel("c", "text"),
      "ai_generate_label",
      { content: "c", contentType: "text" },
    ],
    [
      "aiSuggestTransform",
      () => commands.aiSuggestTransform("c", "text"),
      "ai_suggest_transform",
      { content: "c", contentType: "text" },
    ],
    [
      "aiSummarize",
      () => commands.aiSummarize("c", "text"),
      "ai_summarize",
      { content: "c", contentType: "text" },
    ],
    ["aiProcess", () => commands.aiProcess("p"), "ai_process", { prompt: "p" }],
    ["aiCheckAvailable", () => commands.aiCheckAvailable(), "ai_check_available", {}],
  ])("%s sends its command with the table's argument keys", async (_n, call, cmd, args) => {
    const sent = recordingTransport();
    await call();
    expect(sent).toEqual([{ cmd, args }]);
  });
});

describe("shell services", () => {
  it.each([
    [
      "clipboard.writeText",
      () => clipboard.writeText("hi"),
      "shell:clipboard.writeText",
      { text: "hi" },
    ],
    [
      "clipboard.setLimit",
      () => clipboard.setLimit(25),
      "shell:clipboard.setLimit",
      { megabytes: 25 },
    ],
    ["window.show", () => appWindow.show(), "shell:window.show", {}],
    ["window.hide", () => appWindow.hide(), "shell:window.hide", {}],
    ["window.setFocus", () => appWindow.setFocus(), "shell:window.setFocus", {}],
    ["window.center", () => appWindow.center(), "shell:window.center", {}],
    [
      "shortcut.register",
      () => shortcut.register("CommandOrControl+Shift+V"),
      "shell:shortcut.register",
      { accelerator: "CommandOrControl+Shift+V" },
    ],
    [
      "shortcut.unregister",
      () => shortcut.unregister("CommandOrControl+Shift+V"),
      "shell:shortcut.unregister",
      { accelerator: "CommandOrControl+Shift+V" },
    ],
    [
      "opener.open",
      () => opener.open("https://x.test"),
      "shell:opener.open",
      { url: "https://x.test" },
    ],
  ])("%s sends its service message", async (_n, call, cmd, args) => {
    const sent = recordingTransport();
    await call();
    expect(sent).toEqual([{ cmd, args }]);
  });

  it.each([
    ["a record", { text: "abc", concealed: true }, { text: "abc", concealed: true }],
    ["a record without the flag", { text: "abc" }, { text: "abc", concealed: false }],
    ["a bare string", "abc", { text: "abc", concealed: false }],
    ["null (no text on the clipboard)", null, { text: "", concealed: false }],
    [
      "a text with its source",
      { text: "abc", source: "XTerm" },
      { text: "abc", concealed: false, source: "XTerm" },
    ],
    ["an empty source as none", { text: "abc", source: "" }, { text: "abc", concealed: false }],
    [
      "a copy over the limit",
      { refused: "too-large", size: 52428800, limit: 10485760 },
      {
        text: "",
        concealed: false,
        refused: { reason: "too-large", size: 52428800, limit: 10485760 },
      },
    ],
    [
      "a copy holding NUL bytes",
      { refused: "nul" },
      { text: "", concealed: false, refused: { reason: "nul" } },
    ],
    [
      "a refusal without its figures as no text",
      { refused: "too-large" },
      { text: "", concealed: false },
    ],
  ])("clipboard.readText reads %s", async (_n, answer, expected) => {
    recordingTransport(() => answer);
    await expect(clipboard.readText()).resolves.toEqual(expected);
  });

  it.each([
    [true, true],
    [false, false],
    [null, false],
  ])("window.isVisible answers %s as %s", async (answer, expected) => {
    recordingTransport(() => answer);
    await expect(appWindow.isVisible()).resolves.toBe(expected);
  });

  it("delivers presses of the accelerator only, and stops after unsubscribing", () => {
    const handler = vi.fn();
    const stop = shortcut.onPressed("CommandOrControl+Shift+V", handler);
    const fire = (detail: unknown) =>
      window.dispatchEvent(new CustomEvent(SHORTCUT_EVENT, { detail }));
    fire({ accelerator: "CommandOrControl+Shift+V", state: "Pressed" });
    fire({ accelerator: "CommandOrControl+Shift+V", state: "Released" });
    fire({ accelerator: "Ctrl+X", state: "Pressed" });
    fire(undefined);
    expect(handler).toHaveBeenCalledTimes(1);
    stop();
    fire({ accelerator: "CommandOrControl+Shift+V", state: "Pressed" });
    expect(handler).toHaveBeenCalledTimes(1);
  });
});
