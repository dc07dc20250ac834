import { useEffect, useState } from "react";
import { LoaderCircle } from "lucide-react";

/** Work that ends sooner than this shows nothing; past it, its progress and a Cancel. */
export const SHOW_PROGRESS_AFTER_MS = 300;

/** True once `running` has been true for `delayMs` without a break. */
export function useShownAfter(running: boolean, delayMs = SHOW_PROGRESS_AFTER_MS): boolean {
  const [shown, setShown] = useState(false);
  useEffect(() => {
    if (!running) {
      setShown(false);
      return;
    }
    const timer = window.setTimeout(() => setShown(true), delayMs);
    return () => window.clearTimeout(timer);
  }, [running, delayMs]);
  return running && shown;
}

interface LongWorkNoteProps {
  label: string;
  /** 0 to 1, or null while unknown. */
  fraction: number | null;
  onCancel: () => void;
  testId: string;
}

/**
 * A long job under way: its label, how far it has got (when it tells), and a
 * Cancel button. Drawn only once the job has run past SHOW_PROGRESS_AFTER_MS.
 */
export function LongWork({ running, ...note }: LongWorkNoteProps & { running: boolean }) {
  return useShownAfter(running) ? <LongWorkNote {...note} /> : null;
}

/** LongWork's note itself, for a view that times the job on its own. */
export function LongWorkNote({ label, fraction, onCancel, testId }: LongWorkNoteProps) {
  return (
    <div
      data-testid={testId}
      role="status"
      className="flex items-center gap-2 py-6 text-sm text-muted-foreground"
    >
      <LoaderCircle className="size-4 animate-spin" aria-hidden />
      <span>
        {label}
        {fraction !== null && ` ${Math.round(fraction * 100)}%`}
      </span>
      <button
        type="button"
        data-testid={`${testId}-cancel`}
        onClick={onCancel}
        className="ml-auto rounded-md border px-2.5 py-1 text-xs hover:bg-accent"
      >
        Cancel
      </button>
    </div>
  );
}
