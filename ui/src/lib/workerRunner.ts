// Runs one job at a time off the page's thread, in a dedicated worker, so that work on
// a large text never holds the window. A newer job supersedes the one in flight: the
// worker doing it is ended (the only way to stop a running script) and a fresh one
// takes the new job. Where no worker can be made (the test environment), jobs run
// in the page through the same handler.

/** The worker's answer to one job. */
export type JobReply =
  { id: number; ok: true; value: string } | { id: number; ok: false; message: string };

/** Thrown for a job that a newer one replaced; its caller drops it silently. */
export class Superseded extends Error {
  constructor() {
    super("superseded");
    this.name = "Superseded";
  }
}

/** Where a worker receives jobs and posts answers: its global scope, or a message port. */
export interface JobScope<J> {
  onmessage: ((event: MessageEvent<JobRequest<J>>) => void) | null;
  postMessage(message: JobReply): void;
}

/** The worker's side: answers each posted job with `handle`. */
export function serveJobs<J>(
  handle: (job: J) => string | Promise<string>,
  scope: JobScope<J> = self as unknown as JobScope<J>,
): void {
  scope.onmessage = (event) => {
    const { id, job } = event.data;
    void answerJob(id, job, handle).then((reply) => scope.postMessage(reply));
  };
}

/** The part of `Worker` the runner uses. */
export interface JobWorker {
  postMessage(message: unknown): void;
  terminate(): void;
  onmessage: ((event: MessageEvent) => void) | null;
  onerror: ((event: ErrorEvent) => void) | null;
  onmessageerror: ((event: MessageEvent) => void) | null;
}

/** What a worker failure (a script that would not load, an uncaught error) reads as. */
export function workerFailure(event: ErrorEvent | Event | null): string {
  const detail = event && "message" in event && event.message ? event.message : "";
  return detail ? `The tool stopped: ${detail}` : "The tool stopped unexpectedly";
}

/** A job as posted to the worker. */
export interface JobRequest<J> {
  id: number;
  job: J;
}

/** Serves a job in whatever thread runs it: the worker's side of the protocol. */
export async function answerJob<J>(
  id: number,
  job: J,
  handle: (job: J) => string | Promise<string>,
): Promise<JobReply> {
  try {
    return { id, ok: true, value: await handle(job) };
  } catch (e) {
    return { id, ok: false, message: e instanceof Error ? e.message : String(e) };
  }
}

export interface WorkerRunner<J> {
  /** Runs a job; rejects with the job's own error, a worker failure, or `Superseded`. */
  run(job: J): Promise<string>;
  /** Ends the worker and drops the job in flight. */
  dispose(): void;
}

interface InFlight {
  id: number;
  resolve: (value: string) => void;
  reject: (reason: Error) => void;
}

/**
 * `spawn` makes the worker (null where there is none); `inPage` is the handler the
 * worker runs, used in the page when there is no worker.
 */
export function createWorkerRunner<J>(
  spawn: () => JobWorker | null,
  inPage: (job: J) => string | Promise<string>,
): WorkerRunner<J> {
  let worker: JobWorker | null = null;
  let inFlight: InFlight | null = null;
  let nextId = 0;

  function drop(reason: Error) {
    const current = inFlight;
    inFlight = null;
    worker?.terminate();
    worker = null;
    current?.reject(reason);
  }

  function ensureWorker(): JobWorker | null {
    if (worker) return worker;
    let made: JobWorker | null;
    try {
      made = spawn();
    } catch {
      // A platform that refuses the worker (a policy, say) still runs the job, in the page.
      made = null;
    }
    if (!made) return null;
    made.onmessage = (event: MessageEvent) => {
      const reply = event.data as JobReply;
      if (!inFlight || reply.id !== inFlight.id) return;
      const { resolve, reject } = inFlight;
      inFlight = null;
      if (reply.ok) resolve(reply.value);
      else reject(new Error(reply.message));
    };
    made.onerror = (event) => {
      // Keep the page's console quiet: the failure is shown as the job's error.
      event.preventDefault();
      drop(new Error(workerFailure(event)));
    };
    made.onmessageerror = () => drop(new Error(workerFailure(null)));
    worker = made;
    return made;
  }

  return {
    run(job: J): Promise<string> {
      // A running job cannot be interrupted in its worker; a fresh worker takes the new one.
      if (inFlight) drop(new Superseded());
      const id = ++nextId;
      const target = ensureWorker();
      if (!target) {
        return answerJob(id, job, inPage).then((reply) => {
          if (id !== nextId) throw new Superseded();
          if (!reply.ok) throw new Error(reply.message);
          return reply.value;
        });
      }
      return new Promise<string>((resolve, reject) => {
        inFlight = { id, resolve, reject };
        target.postMessage({ id, job });
      });
    },
    dispose() {
      drop(new Superseded());
      nextId++;
    },
  };
}

/** What a failed job shows: its error's message, or the value it was rejected with. */
export const messageOf = (reason: unknown): string =>
  reason instanceof Error ? reason.message : String(reason);
