import { useState, type KeyboardEvent } from "react";
import { useEscapeLayer } from "../lib/controls/escape";
import { defaultShortcut, formatAccelerator, recordShortcut } from "../lib/keyNames";

/** The main window's hold on the toggle shortcut, as the settings change it. */
export interface ShortcutControl {
  /** The accelerator registered now, or null when none is. */
  registered: string | null;
  /** Why the last registration failed, or "". */
  error: string;
  /** Registers `next` in place of the current one; resolves with the refusal, or "" once in force and stored. */
  change(next: string): Promise<string>;
}

/**
 * The "Global Shortcut" key cap: a click starts recording, the next combination
 * with Ctrl, Alt or Super replaces the shortcut, Escape cancels. Keys pressed
 * while recording go nowhere else (not to the dialog, not to the window keys).
 */
export function ShortcutRecorder({
  accelerator,
  control,
}: {
  accelerator: string;
  control: ShortcutControl;
}) {
  const [recording, setRecording] = useState(false);
  const [hint, setHint] = useState("");
  // A refusal shows through control.error, under the row.
  const apply = (next: string) => void control.change(next);
  // Escape while recording cancels the recording, not the dialog around it.
  useEscapeLayer(() => {
    setRecording(false);
    setHint("");
  }, recording);

  const onKeyDown = (event: KeyboardEvent<HTMLButtonElement>) => {
    if (!recording) return;
    event.preventDefault();
    event.stopPropagation();
    const outcome = recordShortcut(event.nativeEvent);
    if (outcome.kind === "waiting") return;
    if (outcome.kind === "refused") {
      setHint(outcome.reason);
      return;
    }
    setRecording(false);
    setHint("");
    if (outcome.kind === "done") apply(outcome.accelerator);
  };

  return (
    <div className="flex flex-col items-end gap-1">
      <div className="flex items-center gap-1.5">
        <button
          type="button"
          data-testid="setting-global-shortcut-keys"
          aria-label="Global Shortcut"
          aria-pressed={recording}
          onClick={() => {
            setRecording((r) => !r);
            setHint("");
          }}
          onKeyDown={onKeyDown}
          onBlur={() => setRecording(false)}
          className={`rounded-md border px-2 py-1 font-mono text-xs ${
            recording ? "border-blue-500 bg-blue-500/10" : "bg-muted hover:bg-accent"
          }`}
        >
          {recording ? "Press keys…" : formatAccelerator(accelerator, { spaced: true })}
        </button>
        <button
          type="button"
          data-testid="setting-global-shortcut-reset"
          disabled={accelerator === defaultShortcut() && control.error === ""}
          onClick={() => apply(defaultShortcut())}
          className="rounded-md border px-2 py-1 text-xs hover:bg-accent disabled:opacity-50"
        >
          Reset
        </button>
      </div>
      {recording && hint !== "" && (
        <span
          data-testid="setting-global-shortcut-hint"
          className="text-[11px] text-muted-foreground"
        >
          {hint}
        </span>
      )}
    </div>
  );
}
