// When a search reads like a question to the model rather than a text to find.

const OPENINGS = [
  "find",
  "show",
  "get",
  "search for",
  "look for",
  "where",
  "what",
  "the one with",
  "that",
];
const TIME_WORDS = ["yesterday", "today", "last week", "recently", "earlier"];
const LINKS = ["with the", "from the", "about the", "containing"];

export function looksLikeQuestion(text: string): boolean {
  const t = text.trim().toLowerCase();
  return (
    OPENINGS.some((w) => t.startsWith(w)) ||
    TIME_WORDS.some((w) => t.includes(w)) ||
    LINKS.some((w) => t.includes(w)) ||
    t.endsWith("?")
  );
}

/** AI mode switches on by itself only with the model available and a long question. */
export function shouldEnterAIMode(text: string, aiAvailable: boolean): boolean {
  return aiAvailable && text.length > 10 && looksLikeQuestion(text);
}
