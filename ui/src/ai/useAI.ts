import { useCallback, useMemo, useState } from "react";
import { commands } from "../lib/native";
import type { ClipboardEntry } from "../stores/history";
import { useSettingsIfProvided } from "../stores/SettingsProvider";
import { useModelAvailability, useSharedModelAvailability } from "./modelAvailability";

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
 * own loading flag. Whether the model answers comes from the window's shared
 * probe (`ModelAvailabilityProvider`), or outside one from a probe of its own
 * (at once, then every 30 s while the window is shown). With "Enable AI
 * Features" off it sends nothing at all and reports itself unavailable.
 */
export function useAI(): AIClient {
  const enabled = useSettingsIfProvided()?.settings.aiEnabled ?? true;
  const shared = useSharedModelAvailability();
  const own = useModelAvailability(enabled, shared === null);
  const { isAvailable, availableNow, checkAvailability } = shared ?? own;
  const [running, setRunning] = useState(0);

  // Several calls may overlap; the client is loading while any of them runs.
  const track = useCallback(async <T>(call: () => Promise<T>): Promise<T> => {
    setRunning((n) => n + 1);
    try {
      return await call();
    } finally {
      setRunning((n) => n - 1);
    }
  }, []);

  const summarize = useCallback(
    async (content: string, contentType: string) => {
      if (!enabled || !availableNow()) return null;
      return track(async () => {
        try {
          return await commands.aiSummarize(content, contentType);
        } catch {
          return null;
        }
      });
    },
    [track, enabled, availableNow],
  );

  const search = useCallback(
    async (query: string, entries: readonly AISearchCandidate[]) => {
      if (!enabled || !availableNow() || entries.length === 0) return [];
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
    [track, enabled, availableNow],
  );

  const processWithAI = useCallback(
    async (prompt: string) => {
      if (!enabled) throw new Error(AI_TURNED_OFF);
      if (!availableNow()) throw new Error(AI_NOT_AVAILABLE);
      return track(async () => {
        try {
          return await commands.aiProcess(prompt);
        } catch {
          throw new Error(AI_PROCESS_FAILED);
        }
      });
    },
    [track, enabled, availableNow],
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
