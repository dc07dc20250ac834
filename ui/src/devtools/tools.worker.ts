// The developer tools' worker: runs one tool on one text per message.
import { serveJobs } from "../lib/workerRunner";
import { runToolJob } from "./runTool";

serveJobs(runToolJob);
