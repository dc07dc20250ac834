import { articleFor } from "../lib/wording";
import { AlertTriangle, Check, X } from "lucide-react";
import { Dialog } from "../lib/controls/Dialog";

export interface LeakPreventionModalProps {
  isOpen: boolean;
  secretType: string;
  targetApp: string;
  onConfirm: () => void;
  onClose: () => void;
}

/** Asks before a secret is pasted into a chat, mail or browser application. */
export function LeakPreventionModal({
  isOpen,
  secretType,
  targetApp,
  onConfirm,
  onClose,
}: LeakPreventionModalProps) {
  if (!isOpen) return null;
  return (
    // Escape hides the window and leaves the warning waiting for its return.
    <Dialog
      onClose={onClose}
      labelledBy="leak-title"
      testId="leak-warning"
      className="w-[400px] border-red-500"
      role="alertdialog"
      closeOnEscape={false}
      closeButton={false}
      urgent
    >
      <div className="flex items-center gap-3 bg-gradient-to-r from-red-500/20 to-orange-500/20 px-4 py-3">
        <div className="flex size-9 items-center justify-center rounded-lg bg-red-500 text-white">
          <AlertTriangle className="size-5" aria-hidden />
        </div>
        <div>
          <h2 id="leak-title" className="font-semibold">
            Security Warning
          </h2>
          <p className="text-xs text-muted-foreground">Potential credential leak detected</p>
        </div>
      </div>
      <div className="space-y-3 p-4 text-sm">
        <p data-testid="leak-message">
          You're about to paste {articleFor(secretType)}{" "}
          <strong className="text-red-500">{secretType}</strong> into{" "}
          <strong className="text-yellow-500">{targetApp}</strong>.
        </p>
        <p className="rounded-md border border-yellow-500/30 bg-yellow-500/10 p-2 text-xs text-yellow-700 dark:text-yellow-300">
          <strong>Warning:</strong> Pasting credentials into messaging apps, browsers, or social
          media can accidentally expose them to others. Make sure you intend to share this.
        </p>
        <div className="flex gap-2">
          <button
            type="button"
            data-testid="leak-cancel"
            className="flex flex-1 items-center justify-center gap-1.5 rounded-md border px-3 py-2 hover:bg-accent"
            onClick={onClose}
          >
            <X className="size-4" aria-hidden />
            Cancel
          </button>
          <button
            type="button"
            data-testid="leak-confirm"
            className="flex flex-1 items-center justify-center gap-1.5 rounded-md bg-red-600 px-3 py-2 text-white hover:bg-red-700"
            onClick={onConfirm}
          >
            <Check className="size-4" aria-hidden />
            Paste Anyway
          </button>
        </div>
      </div>
    </Dialog>
  );
}
