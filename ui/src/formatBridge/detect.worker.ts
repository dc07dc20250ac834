// The format bridge's detection of a large text, off the page's thread.
import { serveJobs } from "../lib/workerRunner";
import { detectFormat } from "./bridge";

serveJobs<string, string>((text) => detectFormat(text) ?? "");
