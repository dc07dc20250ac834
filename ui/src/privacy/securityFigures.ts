// The security dashboard's figures: how many secrets the history holds, how many
// of them are old, and the score that rates the history. Plain functions, so the
// rules are tested as tables.
import type { ClipboardEntry } from "../stores/history";

/** A secret counts as old once it has been held longer than this. */
export const OLD_SECRET_MS = 60 * 60 * 1000;

export interface SecurityFigures {
  totalEntries: number;
  /** The secret entries, in history order. */
  secrets: ClipboardEntry[];
  totalSecrets: number;
  oldSecrets: number;
  score: number;
}

export type RatingTone = "green" | "yellow" | "red";

export interface Rating {
  word: "Excellent" | "Good" | "Fair" | "At Risk";
  tone: RatingTone;
}

export function isOldSecret(entry: ClipboardEntry, now: number): boolean {
  return entry.isSecret && now - entry.createdAt.getTime() > OLD_SECRET_MS;
}

export function securityFigures(entries: readonly ClipboardEntry[], now: number): SecurityFigures {
  const secrets = entries.filter((e) => e.isSecret);
  const oldSecrets = secrets.filter((e) => isOldSecret(e, now)).length;
  const raw = 100 - 5 * secrets.length - 10 * oldSecrets;
  return {
    totalEntries: entries.length,
    secrets,
    totalSecrets: secrets.length,
    oldSecrets,
    score: Math.min(100, Math.max(0, raw)),
  };
}

export function rateScore(score: number): Rating {
  if (score >= 80) return { word: "Excellent", tone: "green" };
  if (score >= 50) return { word: "Good", tone: "yellow" };
  if (score >= 30) return { word: "Fair", tone: "red" };
  return { word: "At Risk", tone: "red" };
}
