import { useState } from "react";
import { Archive } from "lucide-react";
import { Dialog } from "../lib/controls/Dialog";
import { SettingRow } from "../lib/controls/SettingRow";
import { useSettings } from "../stores/SettingsProvider";
import { useKeptHistory } from "../stores/KeptHistoryProvider";
import { keptSummary } from "../stores/keptHistory";
import type { KeepHistory } from "../stores/settings";

const CHOICES: { value: KeepHistory; label: string }[] = [
  { value: "off", label: "Off" },
  { value: "pinned", label: "Pinned & favorites" },
  { value: "all", label: "All but secrets" },
];

/** The confirmation's text; `count` is null while the store could not be opened (its rows are unknown). */
export function deleteKeptText(count: number | null): string {
  const what =
    count === null ? "kept history" : count === 1 ? "1 kept entry" : `${count} kept entries`;
  return `Turning this off deletes the ${what} from this device now. The history in this window stays until Quillory quits.`;
}

/** "Keep History": what outlives a restart, where it is, and why nothing is kept when the keyring is missing. */
export function KeptHistoryRow() {
  const { settings, updateSetting } = useSettings();
  const kept = useKeptHistory();
  const [confirming, setConfirming] = useState(false);
  const mode = settings.keepHistory;

  const choose = (next: KeepHistory) => {
    if (next === mode) return;
    if (next === "off" && kept.status !== "off") {
      setConfirming(true);
      return;
    }
    updateSetting("keepHistory", next);
  };
  const turnOff = () => {
    setConfirming(false);
    void kept.forget().catch(() => {});
    updateSetting("keepHistory", "off");
  };

  return (
    <>
      <SettingRow
        icon={Archive}
        title="Keep History"
        testId="setting-keep-history"
        description={
          <>
            <span data-testid="setting-keep-history-summary">
              {keptSummary(mode, kept.status === "kept" ? kept.location : null)}
            </span>
            {mode !== "off" && kept.status === "unavailable" && kept.reason && (
              <span
                data-testid="setting-keep-history-unavailable"
                className="block text-red-600 dark:text-red-400"
              >
                {kept.reason}
              </span>
            )}
          </>
        }
      >
        <select
          aria-label="Keep History"
          data-testid="setting-keep-history-select"
          value={mode}
          onChange={(e) => choose(e.target.value as KeepHistory)}
          className="rounded-md border bg-background px-2 py-1 text-sm"
        >
          {CHOICES.map((c) => (
            <option key={c.value} value={c.value}>
              {c.label}
            </option>
          ))}
        </select>
      </SettingRow>
      {confirming && (
        <Dialog
          onClose={() => setConfirming(false)}
          labelledBy="keep-history-off-title"
          testId="keep-history-off"
          role="alertdialog"
          urgent
          className="w-[360px] max-w-[90vw] p-5"
        >
          <h3 id="keep-history-off-title" className="mb-2 text-sm font-semibold">
            Delete the kept history?
          </h3>
          <p data-testid="keep-history-off-text" className="mb-4 text-sm text-muted-foreground">
            {deleteKeptText(kept.status === "kept" ? kept.keptCount : null)}
          </p>
          <div className="flex justify-end gap-2">
            <button
              type="button"
              data-testid="keep-history-off-cancel"
              onClick={() => setConfirming(false)}
              className="rounded-md border px-3 py-1.5 text-sm hover:bg-accent"
            >
              Cancel
            </button>
            <button
              type="button"
              data-testid="keep-history-off-confirm"
              onClick={turnOff}
              className="rounded-md bg-red-600 px-3 py-1.5 text-sm text-white hover:bg-red-700"
            >
              Delete
            </button>
          </div>
        </Dialog>
      )}
    </>
  );
}
