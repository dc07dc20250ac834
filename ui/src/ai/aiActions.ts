// The AI panel's ready-made prompts. Every prompt is built here, in the UI; the
// native core passes it to the model unchanged.

export type AICategory = "transform" | "translate" | "analyze" | "generate";
export type AIIconName = "wand" | "languages" | "bulb" | "speech" | "document" | "book" | "code";

export interface AICategoryInfo {
  id: AICategory;
  label: string;
  icon: AIIconName;
}

export const categories: readonly AICategoryInfo[] = [
  { id: "transform", label: "Transform", icon: "wand" },
  { id: "translate", label: "Translate", icon: "languages" },
  { id: "analyze", label: "Analyze", icon: "bulb" },
  { id: "generate", label: "Generate", icon: "speech" },
];

export interface AIAction {
  id: string;
  name: string;
  description: string;
  category: Exclude<AICategory, "translate">;
  icon: AIIconName;
  instruction: string;
}

export const aiActions: readonly AIAction[] = [
  {
    id: "improve",
    name: "Improve Writing",
    description: "Enhance clarity and style",
    category: "transform",
    icon: "wand",
    instruction:
      "Improve the following text to be clearer, more professional, and better written. Keep the same meaning and tone. Only return the improved text, no explanations:",
  },
  {
    id: "simplify",
    name: "Simplify",
    description: "Make it easier to understand",
    category: "transform",
    icon: "bulb",
    instruction:
      "Simplify the following text to be easier to understand. Use simpler words and shorter sentences. Only return the simplified text:",
  },
  {
    id: "formal",
    name: "Make Formal",
    description: "Professional business tone",
    category: "transform",
    icon: "document",
    instruction:
      "Rewrite the following text in a formal, professional business tone. Only return the rewritten text:",
  },
  {
    id: "casual",
    name: "Make Casual",
    description: "Friendly conversational tone",
    category: "transform",
    icon: "speech",
    instruction:
      "Rewrite the following text in a casual, friendly conversational tone. Only return the rewritten text:",
  },
  {
    id: "fix-grammar",
    name: "Fix Grammar",
    description: "Correct grammar and spelling",
    category: "transform",
    icon: "book",
    instruction:
      "Fix all grammar, spelling, and punctuation errors in the following text. Keep the original meaning and style. Only return the corrected text:",
  },
  {
    id: "summarize",
    name: "Summarize",
    description: "Create a brief summary",
    category: "analyze",
    icon: "document",
    instruction: "Provide a concise summary of the following text in 2-3 sentences:",
  },
  {
    id: "explain-code",
    name: "Explain Code",
    description: "Explain what code does",
    category: "analyze",
    icon: "code",
    instruction: "Explain what the following code does in simple terms. Be concise and clear:",
  },
  {
    id: "key-points",
    name: "Extract Key Points",
    description: "List main takeaways",
    category: "analyze",
    icon: "bulb",
    instruction: "Extract the key points from the following text as a bulleted list:",
  },
  {
    id: "reply",
    name: "Draft Reply",
    description: "Generate a response",
    category: "generate",
    icon: "speech",
    instruction:
      "Draft a professional and friendly reply to the following message. Keep it concise:",
  },
  {
    id: "expand",
    name: "Expand",
    description: "Add more detail",
    category: "generate",
    icon: "document",
    instruction:
      "Expand on the following text by adding more detail and examples while keeping the same style:",
  },
];

export interface Language {
  code: string;
  name: string;
}

export const languages: readonly Language[] = [
  { code: "es", name: "Spanish" },
  { code: "fr", name: "French" },
  { code: "de", name: "German" },
  { code: "it", name: "Italian" },
  { code: "pt", name: "Portuguese" },
  { code: "zh", name: "Chinese" },
  { code: "ja", name: "Japanese" },
  { code: "ko", name: "Korean" },
  { code: "ar", name: "Arabic" },
  { code: "ru", name: "Russian" },
];

export const NO_CONTENT_TO_PROCESS = "No content to process. Copy something first.";
export const NO_CONTENT_TO_TRANSLATE = "No content to translate. Copy something first.";
export const PROCESS_FAILED = "Failed to process with AI";
export const TRANSLATE_FAILED = "Failed to translate";

/** The instruction, an empty line, then the content in full (untrimmed). */
export function actionPrompt(action: AIAction, content: string): string {
  return `${action.instruction}\n\n${content}`;
}

export function translationPrompt(language: Language, content: string): string {
  return `Translate the following text to ${language.name}. Only return the translation, no explanations:\n\n${content}`;
}

export function actionsOf(category: AICategory): AIAction[] {
  return aiActions.filter((a) => a.category === category);
}
