import { useCallback, useEffect, useRef, useState } from "react";
import { messageOf, Superseded, type WorkerRunner } from "./workerRunner";

/**
 * A component's job runner, made on its first job and ended with the component, so
 * a closed panel leaves no worker behind. Each call supersedes the job in flight.
 */
function useLatestJob<J>(create: () => WorkerRunner<J>): (job: J) => Promise<string> {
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

export interface LatestJobOutcome<J, T> {
  /** The last job's output; "" while one runs, after a failure or once cleared. */
  result: string;
  /** The last job's failure message, "" otherwise. */
  error: string;
  /** What the job in flight was started for; null when none runs. */
  running: T | null;
  /** Runs `job` for `tag`, superseding the job in flight; resolves with the output, or null. */
  run(job: J, tag: T): Promise<string | null>;
  clearResult(): void;
}

/**
 * A panel's last job and its outcome: the result or the error of the last job
 * started, and what runs meanwhile. A superseded job leaves the outcome to the
 * newer one.
 */
export function useLatestJobOutcome<J, T>(create: () => WorkerRunner<J>): LatestJobOutcome<J, T> {
  const [result, setResult] = useState("");
  const [error, setError] = useState("");
  const [running, setRunning] = useState<T | null>(null);
  const runJob = useLatestJob(create);

  async function run(job: J, tag: T): Promise<string | null> {
    setError("");
    setResult("");
    setRunning(tag);
    let output: string | null = null;
    try {
      output = await runJob(job);
      setResult(output);
    } catch (e) {
      if (e instanceof Superseded) return null;
      setError(messageOf(e));
    }
    setRunning(null);
    return output;
  }

  return { result, error, running, run, clearResult: () => setResult("") };
}
