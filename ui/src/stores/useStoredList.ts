// A tool's list as React state, held for the page's life and written to storage
// after every change; a refused write is told (the list stays in memory), and
// unreadable stored text is reported once kept aside.
import { useEffect, useState } from "react";
import type { StringStorage } from "./settings";
import type { heldLists } from "./stored";

export function useStoredList<T>(
  storage: StringStorage,
  held: ReturnType<typeof heldLists<T>>,
  save: (storage: StringStorage, list: T[]) => string | null,
) {
  const [loaded] = useState(() => held.get(storage));
  const [list, setList] = useState(loaded.list);
  const [writeProblem, setWriteProblem] = useState<string | null>(null);
  useEffect(() => {
    held.set(storage, list);
    if (loaded.writable) setWriteProblem(save(storage, list));
  }, [storage, held, save, loaded, list]);
  const notices = [loaded.notice, writeProblem].filter((n): n is string => n !== null);
  return [list, setList, notices] as const;
}
