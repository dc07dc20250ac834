import { useEffect, useMemo, useRef, useState } from "react";
import {
  Binary,
  Braces,
  Check,
  ChevronRight,
  CircleAlert,
  Clock,
  Code,
  Copy,
  FileText,
  CornerDownLeft,
  Hash,
  Link,
  ListOrdered,
  LoaderCircle,
  Palette,
  Regex,
  Search,
  Type,
  Undo2,
  WandSparkles,
  type LucideIcon,
} from "lucide-react";
import { clipboard } from "../lib/native";
import { useLatestJobOutcome } from "../lib/useLatestJob";
import {
  filterCategories,
  toolCategories,
  type CategoryIcon,
  type DevTool,
} from "./toolCategories";
import type { ToolJob } from "./runTool";
import { createToolRunner } from "./toolRunner";

export const COPIED_MS = 2000;

/**
 * A result box shows at most this many characters: laying out a megabyte of text holds
 * the window for seconds. Copy and "Use as input" still take the whole result.
 */
export const SHOWN_RESULT_CHARS = 100_000;

const ICONS: Record<CategoryIcon, LucideIcon> = {
  braces: Braces,
  binary: Binary,
  link: Link,
  hash: Hash,
  type: Type,
  document: FileText,
  clock: Clock,
  palette: Palette,
  wand: WandSparkles,
  search: Search,
  list: ListOrdered,
  code: Code,
  regex: Regex,
};

export interface DevToolsProps {
  /** The selected entry's content as the panel may show it; "" when nothing is selected. */
  content: string;
  onResult: (result: string) => void;
}

/** A result box's "Copy" button: "Copied" for two seconds once the clipboard took the text. */
export function CopyButton({ text, testId }: { text: string; testId: string }) {
  const [copied, setCopied] = useState(false);
  const timer = useRef<number | undefined>(undefined);
  useEffect(() => () => window.clearTimeout(timer.current), []);
  async function copy() {
    try {
      await clipboard.writeText(text);
    } catch {
      return;
    }
    setCopied(true);
    window.clearTimeout(timer.current);
    timer.current = window.setTimeout(() => setCopied(false), COPIED_MS);
  }
  return (
    <button
      type="button"
      data-testid={testId}
      onClick={() => void copy()}
      className="flex items-center gap-1 rounded-md px-2 py-0.5 text-xs text-muted-foreground hover:bg-accent hover:text-accent-foreground"
    >
      {copied ? <Check className="size-3" aria-hidden /> : <Copy className="size-3" aria-hidden />}
      {copied ? "Copied" : "Copy"}
    </button>
  );
}

/** The box under a panel's controls: its error in red, or its result with a copy button. */
export function ResultBox({
  heading,
  result,
  error,
  testId,
  onUseAsInput,
}: {
  heading: string;
  result: string;
  error: string;
  testId: string;
  /** Offers "Use as input" beside "Copy" when given. */
  onUseAsInput?: () => void;
}) {
  if (result === "" && error === "") return null;
  return (
    <div data-testid={testId} className="rounded-lg border p-3">
      <div className="mb-2 flex items-center justify-between">
        <h4 data-testid={`${testId}-heading`} className="text-xs font-semibold">
          {error ? "Error" : heading}
        </h4>
        {!error && (
          <div className="flex items-center gap-1">
            {onUseAsInput && (
              <button
                type="button"
                data-testid={`${testId}-use`}
                onClick={onUseAsInput}
                className="flex items-center gap-1 rounded-md px-2 py-0.5 text-xs text-muted-foreground hover:bg-accent hover:text-accent-foreground"
              >
                <CornerDownLeft className="size-3" aria-hidden />
                Use as input
              </button>
            )}
            <CopyButton text={result} testId={`${testId}-copy`} />
          </div>
        )}
      </div>
      {error ? (
        <p
          data-testid={`${testId}-error`}
          className="flex items-start gap-1.5 text-xs text-red-600 dark:text-red-400"
        >
          <CircleAlert className="mt-0.5 size-3.5 shrink-0" aria-hidden />
          {error}
        </p>
      ) : (
        <>
          <pre
            data-testid={`${testId}-text`}
            className="max-h-60 overflow-auto whitespace-pre-wrap break-all font-mono text-xs"
          >
            {result.length > SHOWN_RESULT_CHARS ? result.slice(0, SHOWN_RESULT_CHARS) : result}
          </pre>
          {result.length > SHOWN_RESULT_CHARS && (
            <p data-testid={`${testId}-cut`} className="mt-2 text-[11px] text-muted-foreground">
              Showing the first {SHOWN_RESULT_CHARS.toLocaleString("en-US")} of{" "}
              {result.length.toLocaleString("en-US")} characters; Copy takes them all.
            </p>
          )}
        </>
      )}
    </div>
  );
}

/** The box a panel shows while its job runs; the panel's buttons stay usable meanwhile. */
export function RunningBox({ label, testId }: { label: string; testId: string }) {
  return (
    <div
      data-testid={testId}
      role="status"
      className="flex items-center gap-2 rounded-lg border p-3 text-xs text-muted-foreground"
    >
      <LoaderCircle className="size-3.5 animate-spin" aria-hidden />
      {label}
    </div>
  );
}

/** A result the user took as the next tool's input, kept only while the same entry is selected. */
interface ChainedInput {
  text: string;
  /** The tool that produced it. */
  from: string;
  /** The selected entry's content when it was taken. */
  base: string;
}

/** The drawer's developer tools: search, category tabs, tool grid and the last run's outcome. */
export function DevTools({ content, onResult }: DevToolsProps) {
  const [categoryId, setCategoryId] = useState("json");
  const [search, setSearch] = useState("");
  const [lastTool, setLastTool] = useState<DevTool | null>(null);
  const [chained, setChained] = useState<ChainedInput | null>(null);
  const {
    result,
    error,
    running,
    run: runJob,
    clearResult,
  } = useLatestJobOutcome<ToolJob, DevTool>(createToolRunner);

  // Choosing another entry leaves the chain: the tools work on the new selection.
  const chain = chained !== null && chained.base === content ? chained : null;
  const input = chain ? chain.text : content;

  const shown = useMemo(() => filterCategories(toolCategories, search), [search]);
  // The current category does not follow the search: when it is filtered out the grid is empty.
  const current = shown.find((c) => c.id === categoryId);

  // The outcome shown belongs to the entry and the tab it was run on: another
  // selection or another tab starts clean instead of keeping an old "Invalid JSON".
  const [ranOn, setRanOn] = useState<{ content: string; categoryId: string } | null>(null);
  const outcomeCurrent = ranOn?.content === content && ranOn.categoryId === categoryId;

  // Runs go to a worker; a click while one runs supersedes it, so the last tool clicked wins.
  async function run(tool: DevTool) {
    setLastTool(tool);
    setRanOn({ content, categoryId });
    const output = await runJob({ toolId: tool.id, input }, tool);
    if (output !== null) onResult(output);
  }

  function useAsInput() {
    setChained({ text: result, from: lastTool?.name ?? "", base: content });
    clearResult();
  }

  return (
    <div data-testid="devtools" className="flex flex-col gap-3 p-4">
      <label className="flex items-center gap-2 rounded-md border px-2 py-1.5">
        <Search className="size-4 text-muted-foreground" aria-hidden />
        <input
          data-testid="devtools-search"
          value={search}
          onChange={(e) => setSearch(e.target.value)}
          placeholder="Search tools..."
          className="min-w-0 flex-1 bg-transparent text-sm outline-none"
        />
      </label>

      {chain && (
        <div
          data-testid="devtools-input"
          className="flex items-center gap-2 rounded-md border border-blue-500/40 bg-blue-500/5 px-2 py-1 text-xs"
        >
          <span className="min-w-0 flex-1 truncate">
            Input: result of {chain.from} ({chain.text.length.toLocaleString()} characters)
          </span>
          <button
            type="button"
            data-testid="devtools-input-reset"
            onClick={() => setChained(null)}
            className="flex shrink-0 items-center gap-1 rounded-md px-1.5 py-0.5 text-muted-foreground hover:bg-accent"
          >
            <Undo2 className="size-3" aria-hidden />
            Use selected item
          </button>
        </div>
      )}

      <div role="tablist" className="flex gap-1 overflow-x-auto pb-1">
        {shown.map((c) => {
          const Icon = ICONS[c.icon];
          const active = c.id === categoryId;
          return (
            <button
              key={c.id}
              type="button"
              role="tab"
              aria-selected={active}
              data-testid={`devtools-tab-${c.id}`}
              onClick={() => setCategoryId(c.id)}
              className={`flex shrink-0 items-center gap-1 rounded-md px-2 py-1 text-xs ${
                active ? "bg-blue-600 text-white" : "text-muted-foreground hover:bg-accent"
              }`}
            >
              <Icon className="size-3.5" aria-hidden />
              {c.name}
            </button>
          );
        })}
      </div>

      <div data-testid="devtools-grid" className="grid grid-cols-2 gap-2">
        {current?.tools.map((t) => (
          <button
            key={t.id}
            type="button"
            data-testid={`devtools-tool-${t.id}`}
            aria-busy={running?.id === t.id}
            onClick={() => void run(t)}
            className="flex min-w-0 items-start gap-1.5 rounded-lg border p-2 text-left hover:bg-accent"
          >
            <ChevronRight className="mt-0.5 size-3.5 shrink-0 text-muted-foreground" aria-hidden />
            <span className="min-w-0">
              <span className="block truncate text-sm font-medium">{t.name}</span>
              <span className="block truncate text-[11px] text-muted-foreground">
                {t.description}
              </span>
            </span>
          </button>
        ))}
      </div>

      {running ? (
        <RunningBox label={`Running ${running.name}…`} testId="devtools-running" />
      ) : (
        <ResultBox
          heading="Result"
          result={outcomeCurrent ? result : ""}
          error={outcomeCurrent ? error : ""}
          testId="devtools-result"
          onUseAsInput={useAsInput}
        />
      )}
    </div>
  );
}
