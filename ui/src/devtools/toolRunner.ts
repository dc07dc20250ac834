// Tool runs go to a worker of their own, so a tool working through a large text
// leaves the window free; the worker runs the same actions as the page would.
import { createWorkerRunner, type WorkerRunner } from "../lib/workerRunner";
import { runToolJob, type ToolJob } from "./runTool";

export const createToolRunner = (): WorkerRunner<ToolJob> =>
  createWorkerRunner<ToolJob>(
    () =>
      typeof Worker === "undefined"
        ? null
        : new Worker(new URL("./tools.worker.ts", import.meta.url), { type: "module" }),
    runToolJob,
  );
