// Pictures are decoded and read in a worker of their own: a 6000 × 6000 PNG takes
// seconds to decode, which would hold the window. A newer picture, or Cancel,
// ends the reading in flight.
import { createWorkerRunner, type WorkerRunner } from "../lib/workerRunner";
import { readPicture, type PictureReading } from "./imageAnalysis";

export interface PictureJob {
  file: Blob;
  /** The message of a file that is not a picture. */
  failure: string;
}

export const createImageRunner = (): WorkerRunner<PictureJob, PictureReading> =>
  createWorkerRunner<PictureJob, PictureReading>(
    () =>
      typeof Worker === "undefined"
        ? null
        : new Worker(new URL("./image.worker.ts", import.meta.url), { type: "module" }),
    ({ file, failure }) => readPicture(file, failure),
  );
