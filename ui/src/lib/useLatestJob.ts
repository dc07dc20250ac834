import { useCallback, useEffect, useRef } from "react";
import type { WorkerRunner } from "./workerRunner";

/**
 * A component's job runner, made on its first job and ended with the component, so
 * a closed panel leaves no worker behind. Each call supersedes the job in flight.
 */
export function useLatestJob<J>(create: () => WorkerRunner<J>): (job: J) => Promise<string> {
  const runner = useRef<WorkerRunner<J> | null>(null);
  useEffect(
    () => () => {
      runner.current?.dispose();
      runner.current = null;
    },
    [],
  );
  return useCallback(
    (job: J) => {
      runner.current ??= create();
      return runner.current.run(job);
    },
    [create],
  );
}
