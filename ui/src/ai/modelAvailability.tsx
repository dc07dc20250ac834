import {
  createContext,
  useCallback,
  useContext,
  useEffect,
  useMemo,
  useRef,
  useState,
  type ReactNode,
} from "react";
import { commands } from "../lib/native";
import { useShownInterval } from "../lib/useShownInterval";
import { useSettingsIfProvided } from "../stores/SettingsProvider";

export const AI_CHECK_PERIOD_MS = 30_000;

export interface ModelAvailability {
  /** The last answer, for rendering. */
  isAvailable: boolean;
  /** The last answer, for calls that run after the render that saw it. */
  availableNow(): boolean;
  /** Asks the model server now. */
  checkAvailability(): Promise<boolean>;
}

/**
 * Whether the model server answers: asked at once, then every 30 s while the
 * window is shown. With AI turned off nothing is asked and the answer is no.
 * `probing` false keeps it idle (its user reads a shared probe instead).
 */
export function useModelAvailability(enabled: boolean, probing = true): ModelAvailability {
  const [isAvailable, setAvailable] = useState(false);
  // Read by the calls, which must see an answer that arrived after their render.
  const available = useRef(false);

  const checkAvailability = useCallback(async () => {
    if (!enabled) {
      available.current = false;
      setAvailable(false);
      return false;
    }
    let answer = false;
    try {
      answer = (await commands.aiCheckAvailable()) === true;
    } catch {
      answer = false;
    }
    available.current = answer;
    setAvailable(answer);
    return answer;
  }, [enabled]);

  // While AI is off nothing is asked, not even whether the server is there.
  useShownInterval(() => void checkAvailability(), probing && enabled ? AI_CHECK_PERIOD_MS : null);
  useEffect(() => {
    if (probing && !enabled) void checkAvailability();
  }, [probing, enabled, checkAvailability]);

  const availableNow = useCallback(() => available.current, []);
  return useMemo(
    () => ({ isAvailable, availableNow, checkAvailability }),
    [isAvailable, availableNow, checkAvailability],
  );
}

const SharedAvailability = createContext<ModelAvailability | null>(null);

/**
 * One availability probe for every AI client inside it. The window holds
 * several clients (its own, the preview's, the AI panel's, the settings'), and
 * each would otherwise send its own probe every 30 s.
 */
export function ModelAvailabilityProvider({ children }: { children: ReactNode }) {
  const enabled = useSettingsIfProvided()?.settings.aiEnabled ?? true;
  const availability = useModelAvailability(enabled);
  return <SharedAvailability.Provider value={availability}>{children}</SharedAvailability.Provider>;
}

/** The provider's probe, or null outside one. */
export function useSharedModelAvailability(): ModelAvailability | null {
  return useContext(SharedAvailability);
}
