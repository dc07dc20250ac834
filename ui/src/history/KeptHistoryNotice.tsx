import { X } from "lucide-react";
import { useKeptHistory } from "../stores/KeptHistoryProvider";

/** The start's word on kept rows that could not be read, until dismissed. */
export function KeptHistoryNotice() {
  const { notice, dismissNotice } = useKeptHistory();
  if (!notice) return null;
  return (
    <div
      role="status"
      data-testid="kept-history-notice"
      className="fixed bottom-3 left-1/2 z-40 flex -translate-x-1/2 items-center gap-2 rounded-lg border border-yellow-500/40 bg-card px-3 py-2 text-xs shadow-lg"
    >
      <span data-testid="kept-history-notice-text">{notice}</span>
      <button
        type="button"
        aria-label="Dismiss"
        data-testid="kept-history-notice-dismiss"
        onClick={dismissNotice}
        className="rounded p-0.5 text-muted-foreground hover:bg-accent"
      >
        <X className="size-3" aria-hidden />
      </button>
    </div>
  );
}
