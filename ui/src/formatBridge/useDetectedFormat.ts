import { useEffect, useMemo, useRef, useState } from "react";
import { createWorkerRunner, type WorkerRunner } from "../lib/workerRunner";
import { detectFormat, type DetectedFormat } from "./bridge";

/**
 * Up to this length the format is found at once; past it, in a worker: parsing
 * and searching megabytes for the panel's heading would hold the window.
 */
export const DETECT_IN_PAGE_MAX = 64 * 1024;

const createDetector = (): WorkerRunner<string> =>
  createWorkerRunner<string>(
    () =>
      typeof Worker === "undefined"
        ? null
        : new Worker(new URL("./detect.worker.ts", import.meta.url), { type: "module" }),
    (text) => detectFormat(text) ?? "",
  );

/** The content's format, and whether it is still being found (a large text). */
export function useDetectedFormat(content: string): {
  format: DetectedFormat | null;
  pending: boolean;
} {
  const small = content.length <= DETECT_IN_PAGE_MAX;
  const inPage = useMemo(() => (small ? detectFormat(content) : null), [content, small]);
  const [found, setFound] = useState<{ content: string; format: DetectedFormat | null } | null>(
    null,
  );
  const runner = useRef<WorkerRunner<string> | null>(null);
  useEffect(
    () => () => {
      runner.current?.dispose();
      runner.current = null;
    },
    [],
  );
  useEffect(() => {
    if (small) return;
    runner.current ??= createDetector();
    runner.current.run(content).then(
      (format) => setFound({ content, format: (format || null) as DetectedFormat | null }),
      // Superseded by a newer text, or a worker that failed: no format is claimed.
      () => {},
    );
  }, [content, small]);
  if (small) return { format: inPage, pending: false };
  const done = found?.content === content;
  return { format: done ? found.format : null, pending: !done };
}
