// Runs one job at a time off the page's thread, in a dedicated worker, so that work on
// a large text never holds the window. A newer job supersedes the one in flight: the
// worker doing it is ended (the only way to stop a running script) and a fresh one
// takes the new job. Where no worker can be made (the test environment), jobs run
// in the page through the same handler.

/** The worker's answer to one job, or a report of how far it has got (0 to 1). */
export type JobReply<R = string> =
  | { id: number; ok: true; value: R }
  | { id: number; ok: false; message: string }
  | { id: number; progress: number };

/** Told how far a job has got, 0 to 1. */
export type Progress = (fraction: number) => void;

/** Thrown for a job that a newer one replaced; its caller drops it silently. */
export class Superseded extends Error {
  constructor() {
    super("superseded");
    this.name = "Superseded";
  }
}

/** Where a worker receives jobs and posts answers: its global scope, or a message port. */
export interface JobScope<J, R = string> {
  onmessage: ((event: MessageEvent<JobRequest<J>>) => void) | null;
  postMessage(message: JobReply<R>, transfer?: Transferable[]): void;
}

/**
 * The worker's side: answers each posted job with `handle`. `transfer` names the
 * buffers of an answer that move to the page rather than being copied.
 */
export function serveJobs<J, R = string>(
  handle: (job: J, progress: Progress) => R | Promise<R>,
  scope: JobScope<J, R> = self as unknown as JobScope<J, R>,
  transfer: (value: R) => Transferable[] = () => [],
): void {
  scope.onmessage = (event) => {
    const { id, job } = event.data;
    const progress: Progress = (fraction) => scope.postMessage({ id, progress: fraction });
    void answerJob(id, job, handle, progress).then((reply) =>
      scope.postMessage(reply, "value" in reply ? transfer(reply.value) : []),
    );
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
export async function answerJob<J, R = string>(
  id: number,
  job: J,
  handle: (job: J, progress: Progress) => R | Promise<R>,
  progress: Progress = () => {},
): Promise<Exclude<JobReply<R>, { progress: number }>> {
  try {
    return { id, ok: true, value: await handle(job, progress) };
  } catch (e) {
    return { id, ok: false, message: e instanceof Error ? e.message : String(e) };
  }
}

export interface WorkerRunner<J, R = string> {
  /** Runs a job; rejects with the job's own error, a worker failure, or `Superseded`. */
  run(job: J, onProgress?: Progress): Promise<R>;
  /** Ends the worker and drops the job in flight. */
  dispose(): void;
}

interface InFlight<R> {
  id: number;
  onProgress?: Progress;
  resolve: (value: R) => void;
  reject: (reason: Error) => void;
}

/**
 * `spawn` makes the worker (null where there is none); `inPage` is the handler the
 * worker runs, used in the page when there is no worker.
 */
export function createWorkerRunner<J, R = string>(
  spawn: () => JobWorker | null,
  inPage: (job: J, progress: Progress) => R | Promise<R>,
): WorkerRunner<J, R> {
  let worker: JobWorker | null = null;
  let inFlight: InFlight<R> | null = null;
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
      const reply = event.data as JobReply<R>;
      if (!inFlight || reply.id !== inFlight.id) return;
      if ("progress" in reply) {
        inFlight.onProgress?.(reply.progress);
        return;
      }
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
    run(job: J, onProgress?: Progress): Promise<R> {
      // A running job cannot be interrupted in its worker; a fresh worker takes the new one.
      if (inFlight) drop(new Superseded());
      const id = ++nextId;
      const target = ensureWorker();
      if (!target) {
        const progress: Progress = (fraction) => {
          if (id === nextId) onProgress?.(fraction);
        };
        return answerJob(id, job, inPage, progress).then((reply) => {
          if (id !== nextId) throw new Superseded();
          if (!reply.ok) throw new Error(reply.message);
          return reply.value;
        });
      }
      return new Promise<R>((resolve, reject) => {
        inFlight = { id, onProgress, resolve, reject };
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
