import { useCallback, useEffect, useRef, useState } from "react";

/** How long a panel shows its check mark after a copy. */
export const COPIED_MS = 2000;

/**
 * Which item shows the check mark of a copy just made: `mark(id)` shows it on
 * that item for COPIED_MS, replacing an earlier one.
 */
export function useCopiedMark(): [string | null, (id: string) => void] {
  const [copiedId, setCopiedId] = useState<string | null>(null);
  const timer = useRef<ReturnType<typeof setTimeout>>(undefined);
  useEffect(() => () => clearTimeout(timer.current), []);
  const mark = useCallback((id: string) => {
    setCopiedId(id);
    clearTimeout(timer.current);
    timer.current = setTimeout(() => setCopiedId(null), COPIED_MS);
  }, []);
  return [copiedId, mark];
}
