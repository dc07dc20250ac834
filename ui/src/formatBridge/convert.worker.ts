// The format bridge's worker: one conversion per message.
import { serveJobs } from "../lib/workerRunner";
import { convertJob } from "./bridge";

serveJobs(convertJob);
