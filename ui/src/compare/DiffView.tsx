import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { ArrowLeftRight, GitCompare, X } from "lucide-react";
import { useHistory } from "../stores/HistoryProvider";
import { displayContent, displayPreview } from "../stores/entries";
import type { ClipboardEntry } from "../stores/history";
import { keepKeysInside } from "../lib/controls/keepKeys";
import { useEscapeLayer } from "../lib/controls/escape";
import { LongWork } from "../lib/controls/LongWork";
import { messageOf, Superseded, type WorkerRunner } from "../lib/workerRunner";
import { diffLineAt, optionLabel, type DiffKind, type DiffResult } from "./diff";
import { createDiffRunner, type DiffJob } from "./diffRunner";

export interface DiffViewProps {
  isOpen: boolean;
  onClose: () => void;
  firstEntry?: ClipboardEntry | null;
  secondEntry?: ClipboardEntry | null;
}

const SIGN: Record<DiffKind, string> = { same: " ", removed: "-", added: "+" };
const LINE_CLASS: Record<DiffKind, string> = {
  same: "text-muted-foreground",
  removed: "bg-red-500/10 text-red-700 dark:text-red-400",
  added: "bg-green-500/10 text-green-700 dark:text-green-400",
};

function EntrySelect({
  label,
  testId,
  entries,
  selected,
  onChange,
}: {
  label: string;
  testId: string;
  entries: readonly ClipboardEntry[];
  selected: ClipboardEntry | null;
  onChange: (entry: ClipboardEntry | null) => void;
}) {
  // A selected entry deleted since stays selectable and compared.
  const options = selected && !entries.includes(selected) ? [...entries, selected] : entries;
  return (
    <label className="flex min-w-0 flex-1 flex-col gap-1 text-xs font-medium">
      {label}
      <select
        data-testid={testId}
        value={selected?.id ?? ""}
        onChange={(e) => onChange(options.find((x) => x.id === e.target.value) ?? null)}
        className="rounded-md border bg-background px-2 py-1.5 text-xs font-normal"
      >
        <option value="">Select an item...</option>
        {options.map((entry) => (
          <option key={entry.id} value={entry.id}>
            {optionLabel(entry.contentType, displayPreview(entry))}
          </option>
        ))}
      </select>
    </label>
  );
}

/** Each diff line is one row this high (the monospace text's line height). */
export const DIFF_ROW_HEIGHT = 16;
const DIFF_VIEWPORT = 400;
const OVERSCAN = 10;
/** A longer line is drawn cut, with an ellipsis: laying out megabytes on one row holds the window. */
export const MAX_DRAWN_CHARS = 2000;
/** Past this many lines the list would outgrow what the engine can scroll; the summary stays. */
export const MAX_LISTED_LINES = 500_000;

/** The rows of the lines in view, and the scroll height of them all. */
function DiffLines({
  result,
  first,
  second,
}: {
  result: DiffResult;
  first: string;
  second: string;
}) {
  const [top, setTop] = useState(0);
  const count = result.kinds.length;
  const from = Math.max(0, Math.floor(top / DIFF_ROW_HEIGHT) - OVERSCAN);
  const to = Math.min(count, Math.ceil((top + DIFF_VIEWPORT) / DIFF_ROW_HEIGHT) + OVERSCAN);
  const rows = [];
  for (let i = from; i < to; i++) {
    const line = diffLineAt(result, i, first, second);
    const shown =
      line.content.length > MAX_DRAWN_CHARS
        ? `${line.content.slice(0, MAX_DRAWN_CHARS)}…`
        : line.content || " ";
    rows.push(
      <div
        key={i}
        data-kind={line.kind}
        style={{ top: i * DIFF_ROW_HEIGHT, height: DIFF_ROW_HEIGHT }}
        className={`absolute left-0 flex min-w-full whitespace-pre px-2 leading-4 ${LINE_CLASS[line.kind]}`}
      >
        <span className="w-4 shrink-0 select-none">{SIGN[line.kind]}</span>
        <span>{shown}</span>
      </div>,
    );
  }
  return (
    <div
      data-testid="diff-lines"
      data-count={count}
      onScroll={(e) => setTop(e.currentTarget.scrollTop)}
      className="max-h-[400px] overflow-auto rounded-md border font-mono text-xs"
    >
      <div className="relative min-w-full" style={{ height: count * DIFF_ROW_HEIGHT }}>
        {rows}
      </div>
    </div>
  );
}

type Comparison =
  | { state: "idle" }
  | { state: "running"; fraction: number | null }
  | { state: "done"; result: DiffResult; first: string; second: string; seq: number }
  | { state: "cancelled" }
  | { state: "failed"; message: string };

/** The comparison of two texts, computed in a worker; the latest pair wins. */
function useComparison(first: string | null, second: string | null) {
  const [comparison, setComparison] = useState<Comparison>({ state: "idle" });
  const runner = useRef<WorkerRunner<DiffJob, DiffResult> | null>(null);
  const seq = useRef(0);
  useEffect(
    () => () => {
      runner.current?.dispose();
      runner.current = null;
    },
    [],
  );

  const start = useCallback((a: string, b: string) => {
    runner.current ??= createDiffRunner();
    const mine = ++seq.current;
    setComparison({ state: "running", fraction: null });
    runner.current
      .run({ first: a, second: b }, (fraction) => {
        if (mine === seq.current) setComparison({ state: "running", fraction });
      })
      .then(
        (result) => {
          // The worker's copies of both texts and its garbage go with it; the next
          // comparison makes a fresh one.
          if (mine === seq.current) {
            runner.current?.dispose();
            runner.current = null;
          }
          setComparison({ state: "done", result, first: a, second: b, seq: mine });
        },
        (e: unknown) => {
          if (!(e instanceof Superseded)) setComparison({ state: "failed", message: messageOf(e) });
        },
      );
  }, []);

  useEffect(() => {
    if (first === null || second === null) {
      seq.current++;
      runner.current?.dispose();
      setComparison({ state: "idle" });
      return;
    }
    start(first, second);
  }, [first, second, start]);

  const cancel = useCallback(() => {
    seq.current++;
    runner.current?.dispose();
    setComparison({ state: "cancelled" });
  }, []);
  const retry = useCallback(() => {
    if (first !== null && second !== null) start(first, second);
  }, [first, second, start]);
  return { comparison, cancel, retry };
}

function Summary({ result }: { result: DiffResult }) {
  const { added, removed, same } = result.counts;
  return (
    <div data-testid="diff-summary" className="flex gap-4 text-xs">
      <span data-testid="diff-added" className="flex items-center gap-1">
        <span className="size-2.5 rounded-sm bg-green-500" aria-hidden />+{added} added
      </span>
      <span data-testid="diff-removed" className="flex items-center gap-1">
        <span className="size-2.5 rounded-sm bg-red-500" aria-hidden />-{removed} removed
      </span>
      <span data-testid="diff-same" className="flex items-center gap-1">
        <span className="size-2.5 rounded-sm bg-gray-400" aria-hidden />
        {same} unchanged
      </span>
    </div>
  );
}

const note = "text-xs text-muted-foreground";

/**
 * "Compare Clipboard Items": a line diff of two history entries. The main window
 * keeps it mounted, so the two selections survive closing and reopening. The diff
 * runs in a worker, shows its progress past a moment and can be cancelled; only
 * the lines in view are drawn.
 */
export function DiffView({
  isOpen,
  onClose,
  firstEntry = null,
  secondEntry = null,
}: DiffViewProps) {
  const { state } = useHistory();
  const [first, setFirst] = useState<ClipboardEntry | null>(firstEntry);
  const [second, setSecond] = useState<ClipboardEntry | null>(secondEntry);
  useEscapeLayer(onClose, isOpen);

  // Entries reach the page masked: a secret is compared in the form the list shows.
  const firstText = useMemo(() => first && displayContent(first, false), [first]);
  const secondText = useMemo(() => second && displayContent(second, false), [second]);
  const { comparison, cancel, retry } = useComparison(firstText, secondText);

  if (!isOpen) return null;
  const both = first !== null && second !== null;
  return (
    <div
      data-testid="diff-view"
      className="fixed inset-0 z-40 flex items-center justify-center p-4"
    >
      <div
        data-testid="diff-view-backdrop"
        className="absolute inset-0 bg-black/50 backdrop-blur-sm"
        onClick={onClose}
        aria-hidden
      />
      <div
        role="dialog"
        aria-modal="true"
        aria-label="Compare Clipboard Items"
        onKeyDown={keepKeysInside}
        className="relative flex max-h-[80vh] w-[800px] max-w-full flex-col gap-3 rounded-xl border bg-background p-4 shadow-2xl"
      >
        <header className="flex items-center gap-2">
          <GitCompare className="size-4" aria-hidden />
          <h2 className="text-sm font-semibold">Compare Clipboard Items</h2>
          <button
            type="button"
            data-testid="diff-view-close"
            aria-label="Close"
            onClick={onClose}
            className="ml-auto rounded-md p-1 text-muted-foreground hover:bg-accent"
          >
            <X className="size-4" aria-hidden />
          </button>
        </header>

        <div className="flex items-end gap-2">
          <EntrySelect
            label="First Item"
            testId="diff-first"
            entries={state.entries}
            selected={first}
            onChange={setFirst}
          />
          {both && (
            <button
              type="button"
              data-testid="diff-swap"
              onClick={() => {
                setFirst(second);
                setSecond(first);
              }}
              className="flex items-center gap-1 rounded-md border px-2 py-1.5 text-xs hover:bg-accent"
            >
              <ArrowLeftRight className="size-3.5" aria-hidden />
              Swap
            </button>
          )}
          <EntrySelect
            label="Second Item"
            testId="diff-second"
            entries={state.entries}
            selected={second}
            onChange={setSecond}
          />
        </div>

        {!both && (
          <p data-testid="diff-empty" className="py-8 text-center text-sm text-muted-foreground">
            Select two items to compare
          </p>
        )}
        {both && (
          <LongWork
            testId="diff-progress"
            running={comparison.state === "running"}
            label="Comparing…"
            fraction={comparison.state === "running" ? comparison.fraction : null}
            onCancel={cancel}
          />
        )}
        {both && comparison.state === "cancelled" && (
          <p data-testid="diff-cancelled" className="flex items-center gap-2 py-6 text-sm">
            Comparison cancelled
            <button
              type="button"
              data-testid="diff-retry"
              onClick={retry}
              className="rounded-md border px-2.5 py-1 text-xs hover:bg-accent"
            >
              Compare
            </button>
          </p>
        )}
        {both && comparison.state === "failed" && (
          <p data-testid="diff-error" role="alert" className="py-6 text-sm text-red-600">
            {comparison.message}
          </p>
        )}
        {both && comparison.state === "done" && (
          <>
            <Summary result={comparison.result} />
            {comparison.result.approximate && (
              <p data-testid="diff-approximate" className={note}>
                Too many changes to line up exactly: some stretches are shown removed and added
                whole
              </p>
            )}
            {comparison.result.kinds.length > MAX_LISTED_LINES ? (
              <p data-testid="diff-too-long" className={note}>
                {`${comparison.result.kinds.length.toLocaleString("en-US")} lines are too many to list; the summary above counts them all`}
              </p>
            ) : (
              <DiffLines
                key={comparison.seq}
                result={comparison.result}
                first={comparison.first}
                second={comparison.second}
              />
            )}
          </>
        )}
      </div>
    </div>
  );
}
