import { countOf } from "../lib/wording";
import { useEffect, useRef, useState, type DragEvent } from "react";
import {
  Archive,
  Braces,
  Check,
  CircleAlert,
  FileSpreadsheet,
  FileText,
  Hash,
  TriangleAlert,
  type LucideIcon,
} from "lucide-react";
import { files, reasonText } from "../lib/native";
import { ToolHeader } from "../lib/controls/ToolHeader";
import type { ImportItem, PanelEntry } from "../stores/entries";
import {
  exportFileName,
  exportOptions,
  exportText,
  selectForExport,
  type ExportFormat,
} from "./exportFormats";
import { IMPORT_ACCEPT, parseImportFile } from "./importFormats";
import { exportedText, importedText, STATUS_MS } from "./status";

export interface ExportImportProps {
  entries: readonly PanelEntry[];
  onImport: (items: readonly ImportItem[]) => Promise<void>;
  clearAll: () => void;
  /** The clock; injectable for tests. */
  now?: () => Date;
}

type Status = { ok: boolean; text: string };

const FORMAT_ICONS: Record<ExportFormat, LucideIcon> = {
  json: Braces,
  csv: FileSpreadsheet,
  txt: FileText,
  md: Hash,
};

const messageOf = (reason: unknown) =>
  reason instanceof Error ? reason.message : reasonText(reason);

/** The drawer's backup tool: export to a file, import from one, clear the history. */
export function ExportImport({
  entries,
  onImport,
  clearAll,
  now = () => new Date(),
}: ExportImportProps) {
  const [status, setStatus] = useState<Status | null>(null);
  const [importing, setImporting] = useState(false);
  const [confirming, setConfirming] = useState(false);
  const [includeSecrets, setIncludeSecrets] = useState(false);
  const [dragging, setDragging] = useState(false);
  const input = useRef<HTMLInputElement>(null);
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);

  useEffect(() => () => clearTimeout(timer.current), []);

  const show = (next: Status | null, lasts?: number) => {
    clearTimeout(timer.current);
    setStatus(next);
    if (lasts !== undefined) timer.current = setTimeout(() => setStatus(null), lasts);
  };

  const empty = entries.length === 0;
  const secrets = entries.filter((e) => e.isSecret).length;
  const favorites = entries.filter((e) => e.isFavorite).length;
  const pinned = entries.filter((e) => e.isPinned).length;
  const characters = entries.reduce((sum, e) => sum + e.rawContent.length, 0);

  async function exportAs(format: ExportFormat) {
    const at = now();
    const { entries: kept, leftOut } = selectForExport(entries, includeSecrets);
    if (kept.length === 0) {
      show({ ok: false, text: exportedText(0, format, leftOut) });
      return;
    }
    try {
      const path = await files.save(exportFileName(format, at), exportText(format, kept, at));
      if (path !== null)
        show({ ok: true, text: exportedText(kept.length, format, leftOut) }, STATUS_MS);
    } catch (reason) {
      show({ ok: false, text: messageOf(reason) });
    }
  }

  async function importFile(file: File) {
    show(null);
    setImporting(true);
    try {
      const text = await file.text();
      const items = parseImportFile(file.name, text, {
        now: now(),
        newId: () => crypto.randomUUID(),
      });
      await onImport(items);
      show({ ok: true, text: importedText(items.length) });
    } catch (reason) {
      show({ ok: false, text: messageOf(reason) });
    } finally {
      setImporting(false);
      // The same file can be chosen again.
      if (input.current) input.current.value = "";
    }
  }

  const onDrop = (event: DragEvent) => {
    event.preventDefault();
    setDragging(false);
    const file = event.dataTransfer.files[0];
    if (file && !importing) void importFile(file);
  };

  return (
    <div className="flex h-full flex-col overflow-y-auto" data-testid="backup-panel">
      <ToolHeader
        icon={Archive}
        accent="from-cyan-500 to-blue-600"
        title="Export & Import"
        subtitle="Backup and restore your clipboard history"
      />

      <div className="space-y-4 p-4">
        {status && (
          <div
            role="status"
            data-testid="backup-status"
            data-ok={status.ok}
            className={`flex items-center gap-2 rounded-lg p-2.5 text-sm ${
              status.ok
                ? "bg-green-500/10 text-green-700 dark:text-green-300"
                : "bg-red-500/10 text-red-700 dark:text-red-300"
            }`}
          >
            {status.ok ? (
              <Check className="size-4 shrink-0" aria-hidden />
            ) : (
              <CircleAlert className="size-4 shrink-0" aria-hidden />
            )}
            <span className="break-words">{status.text}</span>
          </div>
        )}

        <section>
          <h4 className="mb-2 text-sm font-medium">Export ({countOf(entries.length, "item")})</h4>
          <div className="grid grid-cols-2 gap-2">
            {exportOptions.map((option) => {
              const Icon = FORMAT_ICONS[option.id];
              return (
                <button
                  key={option.id}
                  type="button"
                  data-testid={`export-${option.id}`}
                  disabled={empty}
                  onClick={() => void exportAs(option.id)}
                  className="flex items-start gap-2 rounded-lg border p-2.5 text-left hover:bg-accent disabled:cursor-not-allowed disabled:opacity-50"
                >
                  <Icon className="mt-0.5 size-4 shrink-0 text-blue-500" aria-hidden />
                  <span>
                    <span className="block text-sm font-medium">{option.name}</span>
                    <span className="block text-xs text-muted-foreground">
                      {option.description}
                    </span>
                  </span>
                </button>
              );
            })}
          </div>
          {secrets > 0 && (
            <label className="mt-2 flex items-center gap-2 text-xs">
              <input
                type="checkbox"
                data-testid="export-include-secrets"
                checked={includeSecrets}
                onChange={(e) => setIncludeSecrets(e.target.checked)}
              />
              Include secrets (written in clear)
            </label>
          )}
        </section>

        <section>
          <h4 className="mb-2 text-sm font-medium">Import</h4>
          <button
            type="button"
            data-testid="import-area"
            disabled={importing}
            onClick={() => input.current?.click()}
            onDragOver={(e) => {
              e.preventDefault();
              setDragging(true);
            }}
            onDragLeave={() => setDragging(false)}
            onDrop={onDrop}
            className={`flex w-full flex-col items-center gap-1 rounded-lg border-2 border-dashed p-4 text-center hover:bg-accent disabled:opacity-50 ${
              dragging ? "border-blue-500 bg-blue-500/5" : ""
            }`}
          >
            <Archive className="size-6 text-muted-foreground" aria-hidden />
            <span className="text-sm">
              {importing ? "Importing..." : "Drop a file or click to import"}
            </span>
            <span className="text-xs text-muted-foreground">Supports JSON, CSV, TXT</span>
          </button>
          <input
            ref={input}
            type="file"
            accept={IMPORT_ACCEPT}
            data-testid="import-input"
            className="hidden"
            onChange={(e) => {
              const file = e.target.files?.[0];
              if (file) void importFile(file);
            }}
          />
        </section>

        <section>
          <h4 className="mb-2 text-sm font-medium">Quick Stats</h4>
          <dl className="grid grid-cols-2 gap-2 text-sm" data-testid="backup-quick-stats">
            {(
              [
                ["Total items", entries.length],
                ["Favorites", favorites],
                ["Pinned", pinned],
                ["Total characters", characters],
              ] as const
            ).map(([label, value]) => (
              <div key={label} className="rounded-lg border bg-card p-2">
                <dt className="text-xs text-muted-foreground">{label}</dt>
                <dd className="font-semibold">{value.toLocaleString()}</dd>
              </div>
            ))}
          </dl>
        </section>

        <section>
          <h4 className="mb-2 text-sm font-medium text-red-500">Danger Zone</h4>
          {confirming ? (
            <div
              data-testid="clear-confirm"
              className="space-y-2 rounded-lg border border-red-500/40 bg-red-500/10 p-3"
            >
              <p className="flex items-start gap-2 text-sm text-red-700 dark:text-red-300">
                <TriangleAlert className="mt-0.5 size-4 shrink-0" aria-hidden />
                Are you sure? This will delete all {countOf(entries.length, "item")} permanently.
              </p>
              <div className="flex gap-2">
                <button
                  type="button"
                  data-testid="clear-yes"
                  className="rounded-md bg-red-500 px-3 py-1 text-sm text-white hover:bg-red-600"
                  onClick={() => {
                    clearAll();
                    setConfirming(false);
                    show({ ok: true, text: "All entries cleared" }, STATUS_MS);
                  }}
                >
                  Yes, Clear All
                </button>
                <button
                  type="button"
                  data-testid="clear-cancel"
                  className="rounded-md border px-3 py-1 text-sm hover:bg-accent"
                  onClick={() => setConfirming(false)}
                >
                  Cancel
                </button>
              </div>
            </div>
          ) : (
            <button
              type="button"
              data-testid="clear-all"
              disabled={empty}
              onClick={() => setConfirming(true)}
              className="w-full rounded-lg border border-red-500/40 px-3 py-2 text-sm text-red-600 hover:bg-red-500/10 disabled:cursor-not-allowed disabled:opacity-50"
            >
              Clear All History
            </button>
          )}
        </section>
      </div>
    </div>
  );
}
