import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { commands } from "../lib/native";
import { useShownInterval } from "../lib/useShownInterval";
import type { ClipboardEntry } from "../stores/history";

export const AI_CHECK_PERIOD_MS = 30_000;
export const AI_NOT_AVAILABLE = "AI is not available. Make sure Ollama is running.";
export const AI_PROCESS_FAILED = "Failed to process with AI";

export type AISearchCandidate = Pick<ClipboardEntry, "id" | "preview" | "contentType">;

export interface AIClient {
  isAvailable: boolean;
  isLoading: boolean;
  checkAvailability(): Promise<boolean>;
  summarize(content: string, contentType: string): Promise<string | null>;
  search(query: string, entries: readonly AISearchCandidate[]): Promise<string[]>;
  processWithAI(prompt: string): Promise<string>;
}

/**
 * The UI's client of the local model. Each user holds its own instance, with its
 * own flags and its own availability probe (at once, then every 30 s while the
 * window is shown).
 */
export function useAI(): AIClient {
  const [isAvailable, setAvailable] = useState(false);
  const [running, setRunning] = useState(0);
  // Read by the calls, which must see an answer that arrived after their render.
  const available = useRef(false);
  const mounted = useRef(true);

  const checkAvailability = useCallback(async () => {
    let answer = false;
    try {
      answer = (await commands.aiCheckAvailable()) === true;
    } catch {
      answer = false;
    }
    available.current = answer;
    if (mounted.current) setAvailable(answer);
    return answer;
  }, []);

  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);
  useShownInterval(() => void checkAvailability(), AI_CHECK_PERIOD_MS);

  // Several calls may overlap; the client is loading while any of them runs.
  const track = useCallback(async <T>(call: () => Promise<T>): Promise<T> => {
    if (mounted.current) setRunning((n) => n + 1);
    try {
      return await call();
    } finally {
      if (mounted.current) setRunning((n) => n - 1);
    }
  }, []);

  const summarize = useCallback(
    async (content: string, contentType: string) => {
      if (!available.current) return null;
      return track(async () => {
        try {
          return await commands.aiSummarize(content, contentType);
        } catch {
          return null;
        }
      });
    },
    [track],
  );

  const search = useCallback(
    async (query: string, entries: readonly AISearchCandidate[]) => {
      if (!available.current || entries.length === 0) return [];
      return track(async () => {
        try {
          const ids = await commands.aiSearch(
            query,
            entries.map((e) => ({ id: e.id, preview: e.preview, content_type: e.contentType })),
          );
          return Array.isArray(ids) ? ids.filter((id): id is string => typeof id === "string") : [];
        } catch {
          return [];
        }
      });
    },
    [track],
  );

  const processWithAI = useCallback(
    async (prompt: string) => {
      if (!available.current) throw new Error(AI_NOT_AVAILABLE);
      return track(async () => {
        try {
          return await commands.aiProcess(prompt);
        } catch {
          throw new Error(AI_PROCESS_FAILED);
        }
      });
    },
    [track],
  );

  return useMemo(
    () => ({
      isAvailable,
      isLoading: running > 0,
      checkAvailability,
      summarize,
      search,
      processWithAI,
    }),
    [isAvailable, running, checkAvailability, summarize, search, processWithAI],
  );
}
