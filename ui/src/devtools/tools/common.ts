// Helpers shared by the tool families.

/** Splits a text into its lines, the parts between line feeds. */
export const linesOf = (text: string): string[] => text.split("\n");

/** Parses JSON, failing with the tools' own message rather than the engine's. */
export function parseJson(text: string): unknown {
  try {
    return JSON.parse(text);
  } catch {
    throw new Error("Invalid JSON");
  }
}

export const pretty = (value: unknown): string => JSON.stringify(value, null, 2);

export const isObject = (value: unknown): value is Record<string, unknown> =>
  typeof value === "object" && value !== null && !Array.isArray(value);

export const isContainer = (value: unknown): value is object =>
  typeof value === "object" && value !== null;

/**
 * Sets a member on a record built from user text. A plain assignment of a name
 * such as "__proto__" would change the record's prototype instead of adding data.
 */
export function setMember(target: Record<string, unknown>, name: string, value: unknown): void {
  Object.defineProperty(target, name, {
    value,
    enumerable: true,
    writable: true,
    configurable: true,
  });
}

/** Lone surrogates have no UTF-8 form; they become U+FFFD as an encoder writes them. */
export const wellFormed = (text: string): string =>
  text.replace(/[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/g, "\uFFFD");
