import { AnimatedIcon } from "../lib/controls/AnimatedIcon";

/** The full-window "Copied!" veil; the main window times it. */
export function CopyFeedback({ show }: { show: boolean }) {
  if (!show) return null;
  return (
    <div
      data-testid="copy-feedback"
      role="status"
      className="pointer-events-none fixed inset-0 z-50 flex items-center justify-center bg-black/20"
    >
      <div className="flex flex-col items-center gap-2 rounded-xl bg-card px-6 py-4 shadow-xl">
        <AnimatedIcon name="copy-success" className="size-10" />
        <span className="text-sm font-semibold">Copied!</span>
      </div>
    </div>
  );
}
