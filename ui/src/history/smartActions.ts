// Hand-offs offered for the selected text: which apply, and the address each opens.

export type SmartActionKind = "copy" | "open" | "call" | "email" | "maps";

export interface SmartAction {
  kind: SmartActionKind;
  label: string;
  /** What the action writes (copy) or opens (the others). */
  target: string;
}

const MAP_SEARCH = "https://www.google.com/maps?q=";
const ADDRESS_WORDS = ["street", "avenue", "road", "drive", "lane", "blvd", "st.", "ave.", "rd."];

/**
 * A telephone number as people write one: 7 to 15 digits, with a leading "+" or
 * with separators. A bare run of digits is more often an id, an amount or a
 * Unix time than a number to call.
 */
export function isPhoneNumber(text: string): boolean {
  const digits = text.replace(/[\s().-]/g, "");
  if (!/^\+?\d{7,15}$/.test(digits)) return false;
  return digits.startsWith("+") || digits !== text;
}

export function isEmail(text: string): boolean {
  return /^[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{2,}$/.test(text);
}

export function isPostalAddress(text: string): boolean {
  const lower = text.toLowerCase();
  return /\d/.test(text) && ADDRESS_WORDS.some((w) => lower.includes(w));
}

/**
 * The hand-offs the strip shows under a preview whose own action bar already has
 * Copy (and Open for a web address): the others, or none when nothing else applies.
 */
export function stripActionsFor(content: string, contentType: string): SmartAction[] {
  const actions = smartActionsFor(content, contentType);
  if (actions.length < 2) return [];
  return actions.filter((a) => a.kind !== "copy" && !(a.kind === "open" && contentType === "url"));
}

export function smartActionsFor(content: string, contentType: string): SmartAction[] {
  const text = content.trim();
  const actions: SmartAction[] = [{ kind: "copy", label: "Copy", target: text }];
  if (contentType === "url" || text.startsWith("http://") || text.startsWith("https://")) {
    actions.push({ kind: "open", label: "Open", target: text });
  }
  if (contentType !== "timestamp" && isPhoneNumber(text)) {
    actions.push({ kind: "call", label: "Call", target: `tel:${text.replace(/[^\d+]/g, "")}` });
  }
  if (isEmail(text)) actions.push({ kind: "email", label: "Email", target: `mailto:${text}` });
  if (isPostalAddress(text)) {
    actions.push({ kind: "maps", label: "Maps", target: MAP_SEARCH + encodeURIComponent(text) });
  }
  return actions;
}
