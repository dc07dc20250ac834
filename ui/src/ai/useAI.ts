import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { commands } from "../lib/native";
import { useShownInterval } from "../lib/useShownInterval";
import type { ClipboardEntry } from "../stores/history";
import { useSettingsIfProvided } from "../stores/SettingsProvider";

export const AI_CHECK_PERIOD_MS = 30_000;
export const AI_NOT_AVAILABLE = "AI is not available. Make sure Ollama is running.";
export const AI_PROCESS_FAILED = "Failed to process with AI";
export const AI_TURNED_OFF = "AI features are turned off in Settings → AI";

export type AISearchCandidate = Pick<ClipboardEntry, "id" | "preview" | "contentType">;

export interface AIClient {
  /** The user's "Enable AI Features"; when off nothing reaches the model server. */
  isEnabled: boolean;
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
 * window is shown). With "Enable AI Features" off it sends nothing at all and
 * reports itself unavailable.
 */
export function useAI(): AIClient {
  const enabled = useSettingsIfProvided()?.settings.aiEnabled ?? true;
  const [isAvailable, setAvailable] = useState(false);
  const [running, setRunning] = useState(0);
  // Read by the calls, which must see an answer that arrived after their render.
  const available = useRef(false);
  const mounted = useRef(true);

  const checkAvailability = useCallback(async () => {
    if (!enabled) {
      available.current = false;
      if (mounted.current) setAvailable(false);
      return false;
    }
    let answer = false;
    try {
      answer = (await commands.aiCheckAvailable()) === true;
    } catch {
      answer = false;
    }
    available.current = answer;
    if (mounted.current) setAvailable(answer);
    return answer;
  }, [enabled]);

  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);
  // While AI is off nothing is asked, not even whether the server is there.
  useShownInterval(() => void checkAvailability(), enabled ? AI_CHECK_PERIOD_MS : null);
  useEffect(() => {
    if (!enabled) void checkAvailability();
  }, [enabled, checkAvailability]);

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
      if (!enabled || !available.current) return null;
      return track(async () => {
        try {
          return await commands.aiSummarize(content, contentType);
        } catch {
          return null;
        }
      });
    },
    [track, enabled],
  );

  const search = useCallback(
    async (query: string, entries: readonly AISearchCandidate[]) => {
      if (!enabled || !available.current || entries.length === 0) return [];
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
    [track, enabled],
  );

  const processWithAI = useCallback(
    async (prompt: string) => {
      if (!enabled) throw new Error(AI_TURNED_OFF);
      if (!available.current) throw new Error(AI_NOT_AVAILABLE);
      return track(async () => {
        try {
          return await commands.aiProcess(prompt);
        } catch {
          throw new Error(AI_PROCESS_FAILED);
        }
      });
    },
    [track, enabled],
  );

  return useMemo(
    () => ({
      isEnabled: enabled,
      isAvailable: enabled && isAvailable,
      isLoading: running > 0,
      checkAvailability,
      summarize,
      search,
      processWithAI,
    }),
    [enabled, isAvailable, running, checkAvailability, summarize, search, processWithAI],
  );
}
