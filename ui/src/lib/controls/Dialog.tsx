import { useEffect, useRef, type ReactNode } from "react";
import { X } from "lucide-react";
import { keepKeysInside } from "./keepKeys";

export interface DialogProps {
  onClose: () => void;
  /** Id of the element that names the dialog. */
  labelledBy: string;
  testId: string;
  /** Classes of the card: its size. */
  className?: string;
  children: ReactNode;
}

/**
 * A modal card over the whole window. The veil, the Escape key and the cross in
 * the card's corner close it; clicks inside the card do not.
 */
export function Dialog({ onClose, labelledBy, testId, className = "", children }: DialogProps) {
  const close = useRef(onClose);
  close.current = onClose;
  useEffect(() => {
    const onKeyDown = (e: KeyboardEvent) => {
      if (e.key === "Escape") close.current();
    };
    window.addEventListener("keydown", onKeyDown);
    return () => window.removeEventListener("keydown", onKeyDown);
  }, []);

  return (
    <div className="fixed inset-0 z-50 flex items-center justify-center">
      <div
        data-testid={`${testId}-veil`}
        className="absolute inset-0 bg-black/50 backdrop-blur-sm"
        onClick={onClose}
        aria-hidden
      />
      <div
        role="dialog"
        aria-modal="true"
        aria-labelledby={labelledBy}
        data-testid={testId}
        onKeyDown={keepKeysInside}
        className={`relative flex flex-col overflow-hidden rounded-xl border bg-card shadow-2xl ${className}`}
      >
        <button
          type="button"
          aria-label="Close"
          data-testid={`${testId}-close`}
          onClick={onClose}
          className="absolute right-3 top-3 z-10 rounded-md p-1 text-muted-foreground hover:bg-accent hover:text-accent-foreground"
        >
          <X className="size-4" aria-hidden />
        </button>
        {children}
      </div>
    </div>
  );
}
