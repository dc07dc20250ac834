import { useMemo, useState } from "react";
import { ArrowLeftRight, GitCompare, X } from "lucide-react";
import { useHistory } from "../stores/HistoryProvider";
import { displayContent, displayPreview } from "../stores/entries";
import type { ClipboardEntry } from "../stores/history";
import { keepKeysInside } from "../lib/controls/keepKeys";
import { computeDiff, countDiff, optionLabel, type DiffKind } from "./diff";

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

/**
 * "Compare Clipboard Items": a line diff of two history entries. The main window
 * keeps it mounted, so the two selections survive closing and reopening.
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

  // Entries reach the page masked: a secret is compared in the form the list shows.
  const lines = useMemo(
    () =>
      first && second
        ? computeDiff(displayContent(first, false), displayContent(second, false))
        : null,
    [first, second],
  );
  const counts = useMemo(() => lines && countDiff(lines), [lines]);

  if (!isOpen) return null;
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
          {first && second && (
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

        {lines && counts ? (
          <>
            <div data-testid="diff-summary" className="flex gap-4 text-xs">
              <span data-testid="diff-added" className="flex items-center gap-1">
                <span className="size-2.5 rounded-sm bg-green-500" aria-hidden />+{counts.added}{" "}
                added
              </span>
              <span data-testid="diff-removed" className="flex items-center gap-1">
                <span className="size-2.5 rounded-sm bg-red-500" aria-hidden />-{counts.removed}{" "}
                removed
              </span>
              <span data-testid="diff-same" className="flex items-center gap-1">
                <span className="size-2.5 rounded-sm bg-gray-400" aria-hidden />
                {counts.same} unchanged
              </span>
            </div>
            <div
              data-testid="diff-lines"
              className="max-h-[400px] overflow-auto rounded-md border font-mono text-xs"
            >
              {lines.map((line, i) => (
                <div
                  key={i}
                  data-kind={line.kind}
                  className={`flex whitespace-pre px-2 ${LINE_CLASS[line.kind]}`}
                >
                  <span className="w-4 shrink-0 select-none">{SIGN[line.kind]}</span>
                  <span>{line.content === "" ? " " : line.content}</span>
                </div>
              ))}
            </div>
          </>
        ) : (
          <p data-testid="diff-empty" className="py-8 text-center text-sm text-muted-foreground">
            Select two items to compare
          </p>
        )}
      </div>
    </div>
  );
}
