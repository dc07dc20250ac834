// The backup tool's worker: reads one backup file per message.
import { serveJobs } from "../lib/workerRunner";
import { readBackupJob } from "./readBackup";

serveJobs(readBackupJob);
