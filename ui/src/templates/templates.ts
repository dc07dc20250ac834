// Text templates as plain data: the built-in set, storage, filtering, and the
// substitution of placeholders at the moment a template is used. The clock and the
// random source come in from the caller, so every rule is testable as a table.
import type { StringStorage } from "../stores/settings";
import {
  heldLists,
  loadList,
  storedDate,
  storedRecord,
  saveList,
  type LoadedList,
} from "../stores/stored";

export interface Template {
  id: string;
  name: string;
  content: string;
  category: string;
  isFavorite: boolean;
  usageCount: number;
  createdAt: Date;
  lastUsed?: Date;
}

export const TEMPLATES_STORAGE_KEY = "quillory-templates";
export const NEW_TEMPLATE_CATEGORY = "General";

/** The variable list of the editor, in its order. */
export const PLACEHOLDERS: readonly { placeholder: string; description: string }[] = [
  { placeholder: "{{date}}", description: "Current date (YYYY-MM-DD)" },
  { placeholder: "{{date:long}}", description: "Long date (January 1, 2025)" },
  { placeholder: "{{time}}", description: "Current time (HH:MM)" },
  { placeholder: "{{time:full}}", description: "Full time (HH:MM:SS)" },
  { placeholder: "{{datetime}}", description: "Date and time" },
  { placeholder: "{{timestamp}}", description: "Unix timestamp" },
  { placeholder: "{{uuid}}", description: "Random UUID" },
  { placeholder: "{{random:N}}", description: "Random N-digit number" },
  { placeholder: "{{clipboard}}", description: "Current clipboard content" },
  { placeholder: "{{input:Label}}", description: "Ask for input with label" },
];

const lines = (...l: string[]) => l.join("\n");

/** When the UI started: the creation time of the built-in templates. */
const STARTED_AT = new Date();

const BUILTIN: readonly Omit<Template, "usageCount" | "createdAt">[] = [
  {
    id: "1",
    name: "Email Reply",
    category: "Email",
    isFavorite: true,
    content: lines(
      "Hi {{input:Name}},",
      "",
      "Thank you for your email. {{clipboard}}",
      "",
      "Best regards,",
      "{{input:Your Name}}",
    ),
  },
  {
    id: "2",
    name: "Bug Report",
    category: "Development",
    isFavorite: false,
    content: lines(
      "## Bug Report",
      "",
      "**Date:** {{date}}",
      "**Time:** {{time}}",
      "",
      "### Description",
      "{{input:Describe the bug}}",
      "",
      "### Steps to Reproduce",
      "1. {{input:Step 1}}",
      "2. {{input:Step 2}}",
      "3. {{input:Step 3}}",
      "",
      "### Expected Behavior",
      "{{input:What should happen}}",
      "",
      "### Actual Behavior",
      "{{input:What actually happens}}",
      "",
      "### Additional Context",
      "{{clipboard}}",
    ),
  },
  {
    id: "3",
    name: "Meeting Notes",
    category: "Work",
    isFavorite: true,
    content: lines(
      "# Meeting Notes - {{date:long}}",
      "",
      "**Time:** {{time}}",
      "**Attendees:** {{input:Attendees}}",
      "",
      "## Agenda",
      "- {{input:Topic 1}}",
      "- {{input:Topic 2}}",
      "",
      "## Discussion",
      "{{input:Notes}}",
      "",
      "## Action Items",
      "- [ ] {{input:Action 1}}",
      "- [ ] {{input:Action 2}}",
      "",
      "## Next Meeting",
      "{{input:Next meeting date/time}}",
    ),
  },
  {
    id: "4",
    name: "Code Comment",
    category: "Development",
    isFavorite: false,
    content: lines(
      "/**",
      " * {{input:Description}}",
      " *",
      " * @author {{input:Author}}",
      " * @date {{date}}",
      " * @param {{input:Parameters}}",
      " * @returns {{input:Return value}}",
      " */",
    ),
  },
  {
    id: "5",
    name: "Timestamp Log",
    category: "Development",
    isFavorite: false,
    content: "[{{datetime}}] {{input:Log message}}",
  },
];

export function builtinTemplates(): Template[] {
  return BUILTIN.map((t) => ({ ...t, usageCount: 0, createdAt: STARTED_AT }));
}

// ---------------------------------------------------------------------------
// Storage

/** A stored template, or null when it lacks what a template must have. */
function storedTemplate(value: unknown): Template | null {
  const r = storedRecord(value);
  if (!r || typeof r.id !== "string" || typeof r.content !== "string") return null;
  const template: Template = {
    id: r.id,
    name: typeof r.name === "string" ? r.name : "",
    content: r.content,
    category: typeof r.category === "string" ? r.category : NEW_TEMPLATE_CATEGORY,
    isFavorite: r.isFavorite === true,
    usageCount:
      typeof r.usageCount === "number" && Number.isFinite(r.usageCount) ? r.usageCount : 0,
    createdAt: storedDate(r.createdAt) ?? STARTED_AT,
  };
  const lastUsed = storedDate(r.lastUsed);
  if (lastUsed) template.lastUsed = lastUsed;
  return template;
}

/**
 * The stored list. Nothing stored, or text that is not a list (kept aside first,
 * and reported), gives the built-in templates; a stored list keeps what is usable
 * of it, and an emptied list stays empty. A list of which nothing is usable gives
 * the built-ins again.
 */
export const loadTemplateStore = (storage: StringStorage): LoadedList<Template> =>
  loadList(storage, TEMPLATES_STORAGE_KEY, "templates", (stored) => {
    if (stored === null) return builtinTemplates();
    const templates = stored.flatMap((v) => storedTemplate(v) ?? []);
    return templates.length === 0 && stored.length > 0 ? builtinTemplates() : templates;
  });

export const loadTemplates = (storage: StringStorage): Template[] =>
  loadTemplateStore(storage).list;

/** Writes the whole list, an empty one too (dates as ISO text): null when written, else the message. */
export const saveTemplates = (storage: StringStorage, templates: readonly Template[]) =>
  saveList(storage, TEMPLATES_STORAGE_KEY, "Template", templates);

/** The templates the panel holds, for the page's life. */
export const heldTemplates = heldLists(loadTemplateStore);

// ---------------------------------------------------------------------------
// Substitution

/** The outside world a substitution reads: the clock and the random source. */
export interface Sources {
  now: () => Date;
  uuid: () => string;
  /** A uniformly random decimal digit, 0 to 9. */
  randomDigit: () => number;
}

// Random bytes drawn a block at a time: a million digits are then a million
// reads of a buffer, not a million calls into the platform.
const randomBytes = new Uint8Array(4096);
let randomUsed = randomBytes.length;

function cryptoDigit(): number {
  for (;;) {
    if (randomUsed === randomBytes.length) {
      crypto.getRandomValues(randomBytes);
      randomUsed = 0;
    }
    const byte = randomBytes[randomUsed++];
    // 250 is the largest multiple of 10 a byte holds; higher values would favour low digits.
    if (byte < 250) return byte % 10;
  }
}

export const systemSources: Sources = {
  now: () => new Date(),
  uuid: () => crypto.randomUUID(),
  randomDigit: cryptoDigit,
};

/**
 * A template's content with the placeholders filled: `parts` around the input
 * fields, one field per "{{input:Label}}" occurrence in order (a label used twice
 * asks twice). Filling the fields puts each value into its own slot, so a typed
 * value or the clipboard's text is inserted unchanged, placeholders and all.
 */
export interface Substituted {
  parts: string[];
  fields: string[];
  /** The content holds "{{clipboard}}". */
  usesClipboard: boolean;
}

const PLACEHOLDER =
  /\{\{(date|date:long|time|time:full|datetime|timestamp|uuid|clipboard|random:(\d+)|input:([^}]*))\}\}/g;

/** The random digits one use of a template may draw, all "{{random:N}}" together. */
export const MAX_RANDOM_DIGITS = 1_000_000;
export const TOO_MANY_DIGITS = "Random numbers take at most 1,000,000 digits in one template";

/** A template that cannot be used as written; its message is for the user. */
export class TemplateError extends Error {
  constructor(message: string) {
    super(message);
    this.name = "TemplateError";
  }
}

/** The labels of the input fields, in order of occurrence (no substitution made). */
export function templateFields(content: string): string[] {
  return Array.from(content.matchAll(PLACEHOLDER), (m) => m[3]).filter((l) => l !== undefined);
}

/** The content holds "{{clipboard}}". */
export const usesClipboard = (content: string): boolean => content.includes("{{clipboard}}");

/** Throws TemplateError when the random placeholders ask for more digits than one use may draw. */
export function checkTemplate(content: string): void {
  let digits = 0;
  for (const match of content.matchAll(PLACEHOLDER)) {
    if (match[2] === undefined) continue;
    digits += Number(match[2]);
    if (digits > MAX_RANDOM_DIGITS) throw new TemplateError(TOO_MANY_DIGITS);
  }
}

const pad2 = (n: number) => String(n).padStart(2, "0");

/**
 * Fills the placeholders of `content` with one reading of the clock and one UUID
 * for all its occurrences; each random number is drawn on its own. "{{clipboard}}"
 * becomes `clipboardText` when given, else it stays for a later filling. Unknown
 * placeholders stay as written. Throws TemplateError past MAX_RANDOM_DIGITS.
 */
export function processTemplate(
  content: string,
  sources: Sources,
  clipboardText?: string,
): Substituted {
  checkTemplate(content);
  const now = sources.now();
  let uuid: string | undefined;
  const parts: string[] = [];
  const fields: string[] = [];
  let usesClipboard = false;
  let text = "";
  let from = 0;
  for (const match of content.matchAll(PLACEHOLDER)) {
    text += content.slice(from, match.index);
    from = match.index + match[0].length;
    const [whole, name, digits, label] = match;
    if (label !== undefined) {
      parts.push(text);
      fields.push(label);
      text = "";
      continue;
    }
    switch (name) {
      case "date":
        text += now.toISOString().slice(0, 10);
        break;
      case "date:long":
        text += now.toLocaleDateString("en-US", { year: "numeric", month: "long", day: "numeric" });
        break;
      case "time":
        text += `${pad2(now.getHours())}:${pad2(now.getMinutes())}`;
        break;
      case "time:full":
        text += `${pad2(now.getHours())}:${pad2(now.getMinutes())}:${pad2(now.getSeconds())}`;
        break;
      case "datetime":
        text += now.toLocaleString();
        break;
      case "timestamp":
        text += String(Math.floor(now.getTime() / 1000));
        break;
      case "uuid":
        text += uuid ??= sources.uuid();
        break;
      case "clipboard":
        usesClipboard = true;
        text += clipboardText ?? whole;
        break;
      default: {
        // "random:N": a whole number below 10^N with leading zeros, drawn digit by digit.
        const n = Number(digits);
        const number = new Array<number>(n);
        for (let i = 0; i < n; i++) number[i] = sources.randomDigit();
        text += n === 0 ? "0" : number.join("");
      }
    }
  }
  parts.push(text + content.slice(from));
  return { parts, fields, usesClipboard };
}

/** The finished text: each field's value in its slot, in order; missing values are empty. */
export function fillTemplate(substituted: Substituted, values: readonly string[]): string {
  return substituted.parts.reduce((text, part, i) =>
    i === 0 ? part : text + (values[i - 1] ?? "") + part,
  );
}

// ---------------------------------------------------------------------------
// The list

/** A use of a template: one more use, and now the last. */
export function recordUse(templates: readonly Template[], id: string, now: Date): Template[] {
  return templates.map((t) =>
    t.id === id ? { ...t, usageCount: t.usageCount + 1, lastUsed: now } : t,
  );
}

/** Adds a new template at the end, or replaces the one with the same id in place. */
export function saveTemplate(templates: readonly Template[], template: Template): Template[] {
  return templates.some((t) => t.id === template.id)
    ? templates.map((t) => (t.id === template.id ? template : t))
    : [...templates, template];
}

export function deleteTemplate(templates: readonly Template[], id: string): Template[] {
  return templates.filter((t) => t.id !== id);
}

export function toggleFavorite(templates: readonly Template[], id: string): Template[] {
  return templates.map((t) => (t.id === id ? { ...t, isFavorite: !t.isFavorite } : t));
}

/** Every distinct category in order of first appearance. */
export function categoriesOf(templates: readonly Template[]): string[] {
  return [...new Set(templates.map((t) => t.category))];
}

/** The templates listed for a search text and a chosen category (null: all), in stored order. */
export function filterTemplates(
  templates: readonly Template[],
  search: string,
  category: string | null,
): Template[] {
  const needle = search.toLowerCase();
  return templates.filter(
    (t) =>
      (needle === "" ||
        t.name.toLowerCase().includes(needle) ||
        t.content.toLowerCase().includes(needle)) &&
      (category === null || t.category === category),
  );
}
