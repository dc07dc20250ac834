// Diffs run in a worker of their own, so comparing texts of megabytes leaves the
// window free; a newer comparison, or Cancel, ends the one in flight.
import { createWorkerRunner, type WorkerRunner } from "../lib/workerRunner";
import { computeDiffResult, type DiffResult } from "./diff";

export interface DiffJob {
  first: string;
  second: string;
}

export const createDiffRunner = (): WorkerRunner<DiffJob, DiffResult> =>
  createWorkerRunner<DiffJob, DiffResult>(
    () =>
      typeof Worker === "undefined"
        ? null
        : new Worker(new URL("./diff.worker.ts", import.meta.url), { type: "module" }),
    ({ first, second }, progress) => computeDiffResult(first, second, progress),
  );
