// Case conversions. A word character is an ASCII letter, digit or underscore.

const joinWords = (text: string): string =>
  text.replace(/[-_\s]+(.)?/gs, (_, next: string | undefined) => (next ?? "").toUpperCase());

export const toCamelCase = (text: string): string =>
  joinWords(text).replace(/^[A-Z]/, (c) => c.toLowerCase());

export const toPascalCase = (text: string): string =>
  joinWords(text).replace(/^[a-z]/, (c) => c.toUpperCase());

// A separator before every capital, so a space before one gives two (Hello World: hello__world).
export const toSnakeCase = (text: string): string =>
  text
    .replace(/[A-Z]/g, (c) => "_" + c)
    .replace(/[-\s]+/g, "_")
    .replace(/^_/, "")
    .toLowerCase();

export const toKebabCase = (text: string): string =>
  text
    .replace(/[A-Z]/g, (c) => "-" + c)
    .replace(/[_\s]+/g, "-")
    .replace(/^-/, "")
    .toLowerCase();

export const toScreamingSnakeCase = (text: string): string => toSnakeCase(text).toUpperCase();

export const toTitleCase = (text: string): string =>
  text.toLowerCase().replace(/(?<=^|[\s\-_])\w/g, (c) => c.toUpperCase());

export const toSentenceCase = (text: string): string =>
  text
    .toLowerCase()
    .replace(/^(\s*)(\w)/, (_, space: string, c: string) => space + c.toUpperCase())
    .replace(/([.!?]\s*)(\w)/g, (_, stop: string, c: string) => stop + c.toUpperCase());

export function toggleCase(text: string): string {
  const out: string[] = new Array(text.length);
  for (let i = 0; i < text.length; i++) {
    const unit = text[i];
    const upper = unit.toUpperCase();
    out[i] = unit === upper ? unit.toLowerCase() : upper;
  }
  return out.join("");
}
