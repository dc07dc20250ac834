// The command line's questions to the window: `quillory history` lists the
// entries as the window shows them (a secret only masked, through the entries
// module), and `quillory paste N` copies one as Enter in the window does.
import { useEffect, useRef } from "react";
import { appWindow, pageRequests, type JsonObject, type JsonValue } from "../lib/native";
import { displayPreview } from "../stores/entries";
import { filterEntries, type ClipboardEntry } from "../stores/history";
import { countOf } from "../lib/wording";
import { formatAge } from "./age";
import type { Routines } from "./routines";

/** One listed entry; `text` is what the row shows. */
export interface ListedEntry {
  index: number;
  type: string;
  age: string;
  text: string;
}

/** How long a copy may take before the answer says the window is asking first. */
export const LEAK_CHECK_WAIT_MS = 1500;

/** The first `count` entries in the order of the unfiltered list (pinned first, newest first). */
export function listEntries(
  entries: readonly ClipboardEntry[],
  count: number,
  now: Date,
): ListedEntry[] {
  return filterEntries(entries, "all", "")
    .slice(0, Math.max(0, count))
    .map((entry, i) => ({
      index: i + 1,
      type: entry.contentType,
      age: formatAge(entry.createdAt, now),
      text: displayPreview(entry),
    }));
}

function positiveInteger(value: JsonValue | undefined): number | null {
  return typeof value === "number" && Number.isInteger(value) && value > 0 ? value : null;
}

export function noEntryMessage(index: number, size: number): string {
  return size === 0
    ? "The history is empty"
    : `No entry ${index}: the history holds ${countOf(size, "entry", "entries")}`;
}

/**
 * Copies the index-th listed entry as Enter does (a secret through the leak
 * check) and hides the window. When the check asks the user, the window is
 * shown so the question is seen, and the answer says so.
 */
export async function pasteListed(
  entries: readonly ClipboardEntry[],
  index: number,
  routines: Pick<Routines, "copyEntry">,
  waitMs = LEAK_CHECK_WAIT_MS,
): Promise<JsonValue> {
  const listed = filterEntries(entries, "all", "");
  const entry = listed[index - 1];
  if (!entry) throw noEntryMessage(index, listed.length);
  let copied!: () => void;
  const done = new Promise<"copied">((resolve) => {
    copied = () => resolve("copied");
  });
  await routines.copyEntry(entry, false, async () => {
    copied();
    await appWindow.hide().catch(() => {});
  });
  let timer: number | undefined;
  const outcome = await Promise.race([
    done,
    new Promise<"waiting">((resolve) => {
      timer = window.setTimeout(() => resolve("waiting"), entry.isSecret ? waitMs : 0);
    }),
  ]);
  window.clearTimeout(timer);
  if (outcome === "copied") return { copied: true };
  if (!entry.isSecret) throw "The clipboard could not be written";
  await appWindow.show().catch(() => {});
  await appWindow.setFocus().catch(() => {});
  return { copied: false, asking: true };
}

export interface CommandLineDeps {
  entries: readonly ClipboardEntry[];
  routines: Pick<Routines, "copyEntry">;
  now?: () => Date;
}

export async function answerRequest(
  method: string,
  params: JsonObject,
  deps: CommandLineDeps,
): Promise<JsonValue> {
  switch (method) {
    case "history": {
      const count = positiveInteger(params.count) ?? 10;
      const listed = listEntries(deps.entries, count, (deps.now ?? (() => new Date()))());
      return listed as unknown as JsonValue;
    }
    case "paste": {
      const index = positiveInteger(params.index);
      if (index === null) throw "The index must be a whole number from 1";
      return pasteListed(deps.entries, index, deps.routines);
    }
    default:
      throw `Unknown question ${method.slice(0, 64)}`;
  }
}

/** Serves the command line's questions for the life of the main window. */
export function useCommandLine(
  entries: readonly ClipboardEntry[],
  routines: Pick<Routines, "copyEntry">,
): void {
  const latest = useRef<CommandLineDeps>({ entries, routines });
  latest.current = { entries, routines };
  useEffect(
    () => pageRequests.serve((method, params) => answerRequest(method, params, latest.current)),
    [],
  );
}
