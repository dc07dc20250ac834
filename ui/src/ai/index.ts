// The AI assistant: the client of the local model, and the AI settings page.
// The drawer's AI panel is loaded through ./panel.
export { useAI, type AIClient } from "./useAI";
export { AISettings } from "./AISettings";
export { useModelServer, type ModelServer } from "./useModelServer";
