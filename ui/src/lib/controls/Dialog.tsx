import type { ReactNode } from "react";
import { X } from "lucide-react";
import { keepKeysInside } from "./keepKeys";
import { useEscapeLayer } from "./escape";

export interface DialogProps {
  onClose: () => void;
  /**
   * Escape and a click on the veil, where they should differ from the cross (a
   * dialog that keeps what was typed for its next opening); onClose by default.
   */
  onDismiss?: () => void;
  /** Id of the element that names the dialog. */
  labelledBy: string;
  /** The card's test id; the veil's is this followed by "-veil", the cross's by "-close". */
  testId: string;
  /** Classes of the card: its size, and a border colour of its own. */
  className?: string;
  /** "alertdialog" for a warning that waits for an answer. */
  role?: "dialog" | "alertdialog";
  /**
   * Escape closes the dialog (the innermost one only). Off where Escape keeps its window-wide meaning
   * (hiding the window) and the dialog waits for the window's return.
   */
  closeOnEscape?: boolean;
  /** The cross in the card's corner; off for a dialog with a close control of its own. */
  closeButton?: boolean;
  /** Drawn above every other overlay, on a darker veil. */
  urgent?: boolean;
  children: ReactNode;
}

/**
 * A modal card over the whole window. A click on the veil closes it, clicks in
 * the card do not, and keys typed in the card stay there.
 */
export function Dialog({
  onClose,
  onDismiss = onClose,
  labelledBy,
  testId,
  className = "",
  role = "dialog",
  closeOnEscape = true,
  closeButton = true,
  urgent = false,
  children,
}: DialogProps) {
  useEscapeLayer(closeOnEscape ? onDismiss : null);

  return (
    <div
      className={`fixed inset-0 flex items-center justify-center ${urgent ? "z-[100]" : "z-50"}`}
    >
      <div
        data-testid={`${testId}-veil`}
        className={`absolute inset-0 backdrop-blur-sm ${urgent ? "bg-black/70" : "bg-black/50"}`}
        onClick={onDismiss}
        aria-hidden
      />
      <div
        role={role}
        aria-modal="true"
        aria-labelledby={labelledBy}
        data-testid={testId}
        onKeyDown={keepKeysInside}
        className={`relative flex flex-col overflow-hidden rounded-xl border bg-card shadow-2xl ${className}`}
      >
        {closeButton && (
          <button
            type="button"
            aria-label="Close"
            data-testid={`${testId}-close`}
            onClick={onClose}
            className="absolute right-3 top-3 z-10 rounded-md p-1 text-muted-foreground hover:bg-accent hover:text-accent-foreground"
          >
            <X className="size-4" aria-hidden />
          </button>
        )}
        {children}
      </div>
    </div>
  );
}
