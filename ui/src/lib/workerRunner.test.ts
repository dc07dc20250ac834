// The job runner over a real message channel standing in for the worker's: jobs
// are answered by the same handler a worker runs, a newer job supersedes an older
// one (its worker ended), and a worker failure rejects with a readable message.
import { describe, expect, it } from "vitest";
import {
  createWorkerRunner,
  serveJobs,
  Superseded,
  workerFailure,
  type JobScope,
  type JobWorker,
} from "./workerRunner";

/** A "worker" whose far side runs `handle` at the other end of a MessageChannel. */
function channelWorker(handle: (job: string) => string | Promise<string>) {
  const channel = new MessageChannel();
  serveJobs(handle, channel.port2 as unknown as JobScope<string>);
  const worker: JobWorker & { ended: boolean } = {
    ended: false,
    onmessage: null,
    onerror: null,
    onmessageerror: null,
    postMessage: (m) => channel.port1.postMessage(m),
    terminate() {
      worker.ended = true;
      channel.port1.close();
    },
  };
  channel.port1.onmessage = (e) => worker.onmessage?.(e);
  return worker;
}

describe("createWorkerRunner", () => {
  it("answers jobs and rejects with the job's own message", async () => {
    const runner = createWorkerRunner<string>(
      () =>
        channelWorker((job) => {
          if (job === "bad") throw new Error("Invalid JSON");
          return job.toUpperCase();
        }),
      () => "unused",
    );
    await expect(runner.run("abc")).resolves.toBe("ABC");
    await expect(runner.run("bad")).rejects.toThrow("Invalid JSON");
    await expect(runner.run("def")).resolves.toBe("DEF");
    runner.dispose();
  });

  it("ends the worker of a superseded job and answers the newer one from a fresh worker", async () => {
    const made: ReturnType<typeof channelWorker>[] = [];
    let release!: () => void;
    const held = new Promise<void>((resolve) => (release = resolve));
    const runner = createWorkerRunner<string>(
      () => {
        const w = channelWorker(async (job) => (job === "slow" ? held.then(() => "late") : job));
        made.push(w);
        return w;
      },
      () => "unused",
    );
    const older = runner.run("slow");
    const newer = runner.run("fast");
    await expect(older).rejects.toBeInstanceOf(Superseded);
    await expect(newer).resolves.toBe("fast");
    expect(made.map((w) => w.ended)).toEqual([true, false]);
    release();
    runner.dispose();
    expect(made[1].ended).toBe(true);
  });

  it("turns a worker failure into the job's error and starts afresh", async () => {
    const made: ReturnType<typeof channelWorker>[] = [];
    const runner = createWorkerRunner<string>(
      () => {
        const w = channelWorker((job) => job);
        made.push(w);
        return w;
      },
      () => "unused",
    );
    const failing = runner.run("x");
    made[0].onerror?.(new ErrorEvent("error", { message: "SyntaxError: Unexpected token" }));
    await expect(failing).rejects.toThrow("The tool stopped: SyntaxError: Unexpected token");
    await expect(runner.run("y")).resolves.toBe("y");
    expect(made).toHaveLength(2);
    expect(workerFailure(new Event("error"))).toBe("The tool stopped unexpectedly");
  });

  it("runs in the page where there is no worker, the last job winning", async () => {
    const runner = createWorkerRunner<string>(
      () => null,
      async (job) => job + "!",
    );
    const first = runner.run("a");
    const second = runner.run("b");
    await expect(first).rejects.toBeInstanceOf(Superseded);
    await expect(second).resolves.toBe("b!");
  });
});
