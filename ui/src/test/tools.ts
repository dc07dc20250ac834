// Support for the tests of the drawer's tools: storage in memory, and a shell whose
// detector knows one secret.
import type { StringStorage } from "../stores/settings";
import { fakeNative, textDetection } from "./fakeNative";

export const TOOL_SECRET = "ghp_abcdefghijklmnopqrstuvwxyz0123456789";
export const TOOL_SECRET_MASKED = "ghp_****6789";

/** Local storage as a plain map, holding `initial` under `key` when given. */
export function memoryStorage(
  key?: string,
  initial?: string,
): StringStorage & { map: Map<string, string> } {
  const map = new Map<string, string>();
  if (key !== undefined && initial !== undefined) map.set(key, initial);
  return { map, getItem: (k) => map.get(k) ?? null, setItem: (k, v) => void map.set(k, v) };
}

/** The fake shell, detecting TOOL_SECRET as a GitHub token and every other text as plain. */
export function nativeWithSecret() {
  return fakeNative({
    detect_content: (a) =>
      a.content === TOOL_SECRET
        ? {
            ...textDetection(TOOL_SECRET),
            isSecret: true,
            secretType: "GitHub Token",
            maskedContent: TOOL_SECRET_MASKED,
          }
        : textDetection(String(a.content)),
  });
}
