// The AI assistant: the client of the local model, and the AI settings page.
// The drawer's AI panel is loaded through ./panel.
import { lazyView } from "../lib/lazyView";
import type { AISettingsProps } from "./AISettings";

export { useAI, type AIClient } from "./useAI";
export { ModelAvailabilityProvider } from "./modelAvailability";
/** A page of the settings window, which loads it as the window mounts. */
export const AISettings = lazyView<AISettingsProps>(() =>
  import("./AISettings").then((m) => m.AISettings),
);
export { useModelServer, type ModelServer } from "./useModelServer";
