// jsdom runs no worker: a stand-in that takes the jobs a view posts and answers
// when the test says, for the view's side of the job protocol (lib/workerRunner).
// The real workers run in the app, under e2e/.
import { vi } from "vitest";
import type { JobRequest } from "../lib/workerRunner";

export class StandInWorker<J = unknown> {
  static made: StandInWorker[] = [];
  onmessage: ((e: { data: unknown }) => void) | null = null;
  onerror = null;
  onmessageerror = null;
  jobs: JobRequest<J>[] = [];
  ended = false;
  constructor() {
    StandInWorker.made.push(this as StandInWorker);
  }
  postMessage(request: JobRequest<J>) {
    this.jobs.push(request);
  }
  terminate() {
    this.ended = true;
  }
  /** Posts `data` to the page as the worker would. */
  tell(data: unknown) {
    this.onmessage?.({ data });
  }
  /** Answers the first job with `value`. */
  answer(value: unknown) {
    this.tell({ id: this.jobs[0].id, ok: true, value });
  }
}

/** Puts the stand-in in place of `Worker`; the workers made, in order (undo with vi.unstubAllGlobals). */
export function standInWorkers<J>(): StandInWorker<J>[] {
  StandInWorker.made = [];
  vi.stubGlobal("Worker", StandInWorker);
  return StandInWorker.made as StandInWorker<J>[];
}
