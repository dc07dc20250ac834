import { useState } from "react";
import {
  ArrowLeftRight,
  Code,
  FileCode,
  FileJson,
  FileText,
  Table,
  type LucideIcon,
} from "lucide-react";
import { ResultBox, REVEAL_FIRST, RunningBox } from "../devtools";
import { useLatestJobOutcome } from "../lib/useLatestJob";
import { createWorkerRunner } from "../lib/workerRunner";
import { useDetectedFormat } from "./useDetectedFormat";
import { convertJob, formats, type ConvertJob, type FormatIcon, type FormatId } from "./bridge";

// Conversions of a large text run in a worker of their own, as the developer tools do.
const createConverter = () =>
  createWorkerRunner<ConvertJob>(
    () =>
      typeof Worker === "undefined"
        ? null
        : new Worker(new URL("./convert.worker.ts", import.meta.url), { type: "module" }),
    convertJob,
  );

const ICONS: Record<FormatIcon, LucideIcon> = {
  "braces-file": FileJson,
  document: FileText,
  code: Code,
  table: Table,
  "code-file": FileCode,
};

export interface FormatBridgeProps {
  /** The selected entry's content as the panel may show it; "" when nothing is selected. */
  content: string;
  /** The selected entry is a secret the user has not revealed: `content` is its mask. */
  concealed?: boolean;
  onResult?: (result: string) => void;
}

/** The drawer's format bridge: the content's detected format and a conversion to any other. */
export function FormatBridge({ content, concealed = false, onResult }: FormatBridgeProps) {
  const [target, setTarget] = useState<FormatId | null>(null);
  const { format: detected, pending } = useDetectedFormat(content);
  const { result, error, running, run } = useLatestJobOutcome<ConvertJob, FormatId>(
    createConverter,
  );

  // A newer conversion supersedes the one in flight: the last target clicked wins.
  // A conversion of a mask is refused rather than given as a wrong result.
  const [refusedFor, setRefusedFor] = useState<string | null>(null);
  const refused = concealed && refusedFor === content;

  async function convert(to: FormatId) {
    setTarget(to);
    if (concealed) {
      setRefusedFor(content);
      return;
    }
    const output = await run({ content, detected, target: to }, to);
    if (output !== null) onResult?.(output);
  }

  return (
    <div data-testid="format-bridge" className="flex flex-col gap-3 p-4">
      <div className="flex items-center gap-2.5">
        <span className="flex size-8 items-center justify-center rounded-lg bg-gradient-to-br from-green-500 to-teal-500">
          <ArrowLeftRight className="size-4 text-white" aria-hidden />
        </span>
        <div className="min-w-0 flex-1">
          <h3 className="text-sm font-semibold">Format Bridge</h3>
          <p className="text-xs text-muted-foreground">Convert between data formats instantly</p>
        </div>
        {detected && (
          <span data-testid="format-detected" className="text-xs text-muted-foreground">
            Detected:{" "}
            <span className="font-semibold text-foreground">{detected.toUpperCase()}</span>
          </span>
        )}
      </div>

      <div className="grid grid-cols-2 gap-2">
        {formats.map((f) => {
          const Icon = ICONS[f.icon];
          const isSource = f.id === detected;
          return (
            <button
              key={f.id}
              type="button"
              data-testid={`format-target-${f.id}`}
              disabled={isSource || pending}
              aria-pressed={f.id === target}
              onClick={() => void convert(f.id)}
              className={`flex min-w-0 items-start gap-2 rounded-lg border p-2 text-left ${
                isSource ? "cursor-not-allowed opacity-40" : "hover:bg-accent"
              } ${f.id === target ? "border-emerald-500 bg-emerald-500/10" : ""}`}
            >
              <Icon className="mt-0.5 size-4 shrink-0 text-emerald-600" aria-hidden />
              <span className="min-w-0">
                <span className="block truncate text-sm font-medium">{f.name}</span>
                <span className="block truncate text-[11px] text-muted-foreground">
                  {f.description}
                </span>
              </span>
            </button>
          );
        })}
      </div>

      {running ? (
        <RunningBox label={`Converting to ${running.toUpperCase()}…`} testId="format-running" />
      ) : (
        <ResultBox
          heading={`Converted to ${(target ?? "").toUpperCase()}`}
          result={refused ? "" : result}
          error={refused ? REVEAL_FIRST : error}
          testId="format-result"
        />
      )}
    </div>
  );
}
