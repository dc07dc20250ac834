// The image tools' worker: decodes one picked file per message and reads it.
import { serveJobs } from "../lib/workerRunner";
import { readPicture, type PictureReading } from "./imageAnalysis";
import type { PictureJob } from "./imageRunner";

serveJobs<PictureJob, PictureReading>(({ file, failure }) => readPicture(file, failure));
