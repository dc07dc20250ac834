import { useCallback, useMemo, useState } from "react";
import { appWindow, commands } from "../lib/native";

export interface LeakWarning {
  isOpen: true;
  secretType: string;
  targetApp: string;
  /** Clears the warning, then performs the pending copy. */
  onConfirm: () => void;
}

export type CheckPaste = (
  text: string,
  isSecret: boolean,
  secretType: string,
  proceed: () => void | Promise<void>,
) => Promise<void>;

export interface LeakPrevention {
  warning: LeakWarning | null;
  checkPaste: CheckPaste;
  closeWarning: () => void;
}

/**
 * The leak check before a secret reaches the clipboard: with a risky application
 * as the paste target, the copy waits for the user's confirmation. It fails open: when the
 * frontmost application cannot be told, the copy goes ahead.
 */
export function useLeakPrevention(): LeakPrevention {
  const [warning, setWarning] = useState<LeakWarning | null>(null);

  const closeWarning = useCallback(() => setWarning(null), []);

  const checkPaste = useCallback<CheckPaste>(async (_text, isSecret, secretType, proceed) => {
    if (!isSecret) {
      await proceed();
      return;
    }
    let risky = false;
    let targetApp = "";
    try {
      // Asked before anything else, while the window the entry was picked in
      // is still in front: the answer is where the paste will land.
      const app = await appWindow.pasteTarget();
      if (app !== null) {
        targetApp = app;
        risky = (await commands.checkRiskyApp(app)) === true;
      }
    } catch {
      risky = false;
    }
    if (!risky) {
      await proceed();
      return;
    }
    // A newer warning replaces an open one; its pending copy is dropped.
    setWarning({
      isOpen: true,
      secretType,
      targetApp,
      onConfirm: () => {
        setWarning(null);
        // A failed write is the copy routine's to handle; nothing escapes the click.
        Promise.resolve()
          .then(proceed)
          .catch(() => {});
      },
    });
  }, []);

  return useMemo(
    () => ({ warning, checkPaste, closeWarning }),
    [warning, checkPaste, closeWarning],
  );
}
