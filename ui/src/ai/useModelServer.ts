import { useCallback, useLayoutEffect, useRef, useState } from "react";
import {
  commands,
  REMOTE_NOT_CONFIRMED,
  type ModelServerInUse,
  type ModelServerStatus,
} from "../lib/native";
import type { AppSettings } from "../stores/settings";

export interface ModelServer {
  /** What the core uses now, or null before it answered. */
  inUse: ModelServerInUse | null;
  /** Why the typed address or model is not in use, or "". */
  refusal: string;
  /** The typed address is off this machine and waits for the user's consent. */
  remoteHost: string | null;
  /** The server's answer about what is in use, or null before the first check. */
  status: ModelServerStatus | null;
  checkStatus(): Promise<void>;
}

/**
 * Hands the address and model of the settings to the core, which keeps its
 * defaults until then and refuses an address off this machine that the user
 * has not confirmed. A layout effect, so the core has them before any AI
 * client's first request (those start in passive effects).
 */
export function useModelServer(
  settings: Pick<AppSettings, "ollamaUrl" | "ollamaModel" | "ollamaRemoteConfirmed" | "aiEnabled">,
): ModelServer {
  const [inUse, setInUse] = useState<ModelServerInUse | null>(null);
  const [refusal, setRefusal] = useState("");
  const [status, setStatus] = useState<ModelServerStatus | null>(null);
  const latest = useRef(0);
  const { ollamaUrl, ollamaModel, ollamaRemoteConfirmed, aiEnabled } = settings;

  const checkStatus = useCallback(async () => {
    if (!aiEnabled) return;
    const asked = ++latest.current;
    let answer: ModelServerStatus | null = null;
    try {
      answer = await commands.aiStatus();
    } catch {
      answer = null;
    }
    if (asked === latest.current) setStatus(answer);
  }, [aiEnabled]);

  useLayoutEffect(() => {
    let current = true;
    const allowRemote = ollamaRemoteConfirmed !== "" && ollamaRemoteConfirmed === ollamaUrl;
    commands
      .aiConfigure(ollamaUrl.trim(), ollamaModel.trim(), allowRemote)
      .then(
        (used) => {
          if (!current) return;
          setInUse(used);
          setRefusal("");
        },
        (reason: unknown) => {
          if (current) setRefusal(typeof reason === "string" ? reason : String(reason));
        },
      )
      .finally(() => {
        if (current) void checkStatus();
      });
    return () => {
      current = false;
    };
  }, [ollamaUrl, ollamaModel, ollamaRemoteConfirmed, checkStatus]);

  const remoteHost = refusal.startsWith(REMOTE_NOT_CONFIRMED)
    ? refusal.slice(REMOTE_NOT_CONFIRMED.length)
    : null;
  return { inUse, refusal, remoteHost, status, checkStatus };
}
