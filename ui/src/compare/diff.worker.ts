// The comparison view's worker: one line diff of two texts per message.
import { serveJobs } from "../lib/workerRunner";
import { computeDiffResult, diffBuffers, type DiffResult } from "./diff";
import type { DiffJob } from "./diffRunner";

serveJobs<DiffJob, DiffResult>(
  ({ first, second }, progress) => computeDiffResult(first, second, progress),
  undefined,
  diffBuffers,
);
