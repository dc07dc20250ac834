import { useMemo, useState } from "react";
import { CircleCheck, Clock, Eye, EyeOff, Shield, Trash2, TriangleAlert } from "lucide-react";
import { useHistory } from "../stores/HistoryProvider";
import { useKeptHistory } from "../stores/KeptHistoryProvider";
import type { ClipboardEntry } from "../stores/history";
import { displayContent, secretTypeOf } from "../stores/entries";
import { Dialog } from "../lib/controls/Dialog";
import { isOldSecret, rateScore, securityFigures, type RatingTone } from "./securityFigures";

/** How much of a secret the reveal shows. */
export const REVEAL_LENGTH = 40;

const TONE_TEXT: Record<RatingTone, string> = {
  green: "text-green-500",
  yellow: "text-yellow-500",
  red: "text-red-500",
};

export interface SecurityDashboardProps {
  isOpen: boolean;
  onClose: () => void;
  /** The clock, in ms since the epoch; injectable for tests. */
  clock?: () => number;
}

export function secretRowText(entry: ClipboardEntry, revealed: boolean): string {
  const text = displayContent(entry, revealed);
  return revealed ? `${text.slice(0, REVEAL_LENGTH)}...` : text;
}

/**
 * Reviews the secrets the history holds. The main window keeps this mounted for
 * its whole life and only flips `isOpen`: the figures are taken when the history
 * changes (not when the dialog opens), and the reveal flag outlives a closing.
 */
export function SecurityDashboard({ isOpen, onClose, clock = Date.now }: SecurityDashboardProps) {
  const { state, deleteEntry } = useHistory();
  const entries = state.entries;
  const [revealed, setRevealed] = useState(false);
  const kept = useKeptHistory();

  // Recomputed on a change of the entries only; a secret crossing the hour mark
  // while the history stays as it is still counts as recent.
  // eslint-disable-next-line react-hooks/exhaustive-deps -- the clock is read, not followed
  const figures = useMemo(() => securityFigures(entries, clock()), [entries]);

  if (!isOpen) return null;

  const { totalEntries, secrets, totalSecrets, oldSecrets, score } = figures;
  const rating = rateScore(score);
  const toneText = TONE_TEXT[rating.tone];

  const clearOldSecrets = () => {
    const now = clock();
    for (const entry of entries) if (isOldSecret(entry, now)) deleteEntry(entry.id);
  };
  const clearAll = () => {
    for (const entry of secrets) deleteEntry(entry.id);
  };

  return (
    // Escape keeps its window-wide meaning: it hides the window, the dashboard stays open.
    <Dialog
      onClose={onClose}
      labelledBy="security-title"
      testId="security-dashboard"
      className="max-h-[80vh] w-[500px] max-w-[95vw]"
      closeOnEscape={false}
      closeButton={false}
    >
      <div className="flex shrink-0 items-center gap-2 border-b px-4 py-3">
        <Shield className="size-5 text-blue-500" aria-hidden />
        <h2 id="security-title" className="font-semibold">
          Security Dashboard
        </h2>
        <button
          type="button"
          aria-label="Close"
          data-testid="security-close"
          className="ml-auto rounded-md px-2 py-0.5 text-muted-foreground hover:bg-accent hover:text-accent-foreground"
          onClick={onClose}
        >
          ✕
        </button>
      </div>

      <div className="max-h-[60vh] space-y-4 overflow-y-auto p-4">
        <div className="text-center" data-testid="security-score-block">
          <div
            data-testid="security-score"
            data-tone={rating.tone}
            className={`text-5xl font-bold ${toneText}`}
          >
            {score}
          </div>
          <div className="text-sm text-muted-foreground">Security Score</div>
          <div
            data-testid="security-rating"
            data-tone={rating.tone}
            className={`text-sm font-semibold ${toneText}`}
          >
            {rating.word}
          </div>
        </div>

        {kept.status === "unavailable" && kept.reason && (
          <div
            data-testid="security-kept-unavailable"
            className="rounded-lg border border-yellow-500/30 bg-yellow-500/10 p-2 text-center text-xs"
          >
            {kept.reason}
          </div>
        )}
        {kept.status === "kept" && (
          <div data-testid="security-kept" className="text-center text-xs text-muted-foreground">
            History kept encrypted on this device; secrets are never written.
          </div>
        )}

        <div className="grid grid-cols-3 gap-2 text-center">
          <Tile testId="security-total" value={totalEntries} label="Total Items" valueClass="" />
          <Tile
            testId="security-secrets"
            value={totalSecrets}
            label="Secrets"
            valueClass="text-red-500"
          />
          <Tile
            testId="security-old"
            value={oldSecrets}
            label="Old Secrets"
            valueClass="text-yellow-500"
          />
        </div>

        {oldSecrets > 0 && (
          <div
            data-testid="security-old-notice"
            className="flex gap-2 rounded-lg border border-yellow-500/30 bg-yellow-500/10 p-3 text-sm"
          >
            <TriangleAlert className="mt-0.5 size-4 shrink-0 text-yellow-500" aria-hidden />
            <div className="min-w-0 flex-1 space-y-1">
              <p
                data-testid="security-old-text"
                className="font-medium text-yellow-700 dark:text-yellow-300"
              >
                {oldSecrets} secret(s) older than 1 hour
              </p>
              <p className="text-xs text-muted-foreground">
                Consider clearing old secrets to improve your security score
              </p>
              <button
                type="button"
                data-testid="security-clear-old"
                className="rounded-md bg-yellow-500 px-2.5 py-1 text-xs font-medium text-white hover:bg-yellow-600"
                onClick={clearOldSecrets}
              >
                Clear Old Secrets
              </button>
            </div>
          </div>
        )}

        {score === 100 && (
          <div
            data-testid="security-secure"
            className="flex items-center gap-2 rounded-lg border border-green-500/30 bg-green-500/10 p-3 text-sm font-medium text-green-700 dark:text-green-300"
          >
            <CircleCheck className="size-4 shrink-0 text-green-500" aria-hidden />
            Your clipboard is secure!
          </div>
        )}

        {totalSecrets > 0 && (
          <section data-testid="security-secrets-section" className="space-y-2">
            <div className="flex items-center gap-2">
              <h3 className="text-sm font-semibold">Secrets in History</h3>
              <div className="ml-auto flex gap-1">
                <button
                  type="button"
                  data-testid="security-reveal"
                  aria-pressed={revealed}
                  className="flex items-center gap-1 rounded-md border px-2 py-1 text-xs hover:bg-accent"
                  onClick={() => setRevealed((r) => !r)}
                >
                  {revealed ? (
                    <EyeOff className="size-3.5" aria-hidden />
                  ) : (
                    <Eye className="size-3.5" aria-hidden />
                  )}
                  {revealed ? "Hide" : "Show"}
                </button>
                <button
                  type="button"
                  data-testid="security-clear-all"
                  className="rounded-md border border-red-500/40 px-2 py-1 text-xs text-red-600 hover:bg-red-500/10 dark:text-red-400"
                  onClick={clearAll}
                >
                  Clear All
                </button>
              </div>
            </div>
            <ul
              data-testid="security-secret-list"
              className="max-h-[200px] space-y-1.5 overflow-y-auto"
            >
              {secrets.map((entry) => (
                <SecretRow
                  key={entry.id}
                  entry={entry}
                  revealed={revealed}
                  onDelete={() => deleteEntry(entry.id)}
                />
              ))}
            </ul>
          </section>
        )}
      </div>
    </Dialog>
  );
}

function Tile({
  testId,
  value,
  label,
  valueClass,
}: {
  testId: string;
  value: number;
  label: string;
  valueClass: string;
}) {
  return (
    <div className="rounded-lg bg-muted p-2">
      <div data-testid={testId} className={`text-xl font-bold ${valueClass}`}>
        {value}
      </div>
      <div className="text-[11px] text-muted-foreground">{label}</div>
    </div>
  );
}

function SecretRow({
  entry,
  revealed,
  onDelete,
}: {
  entry: ClipboardEntry;
  revealed: boolean;
  onDelete: () => void;
}) {
  return (
    <li
      data-testid="security-secret-row"
      data-entry-id={entry.id}
      className="flex items-start gap-2 rounded-md border p-2"
    >
      <div className="min-w-0 flex-1">
        <div data-testid="security-secret-type" className="text-xs font-semibold text-red-500">
          {secretTypeOf(entry)}
        </div>
        <div data-testid="security-secret-text" className="truncate font-mono text-xs">
          {secretRowText(entry, revealed)}
        </div>
        <div
          data-testid="security-secret-when"
          className="flex items-center gap-1 text-[11px] text-muted-foreground"
        >
          <Clock className="size-3" aria-hidden />
          <span>{entry.createdAt.toLocaleString()}</span>
          {entry.sourceApp && <span>{` • from ${entry.sourceApp}`}</span>}
        </div>
      </div>
      <button
        type="button"
        aria-label="Delete secret"
        data-testid="security-secret-delete"
        className="rounded-md p-1 text-muted-foreground hover:bg-red-500/10 hover:text-red-500"
        onClick={onDelete}
      >
        <Trash2 className="size-4" aria-hidden />
      </button>
    </li>
  );
}
