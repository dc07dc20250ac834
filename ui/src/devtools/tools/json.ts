// JSON tools: prettify, minify, YAML, key paths and CSV in both directions.
import { isContainer, isObject, linesOf, parseJson, pretty, setMember } from "./common";

export const jsonPrettify = (text: string): string => pretty(parseJson(text));

export const jsonMinify = (text: string): string => JSON.stringify(parseJson(text));

// A string holding one of these is quoted, so that a YAML reader takes it as text.
const YAML_SPECIAL = /[:#{}[\],&*?|<>=!%@`]/;

/** The YAML text of a JSON value at an indentation level of two spaces per level. */
export function objectToYaml(value: unknown, level: number): string {
  const indent = "  ".repeat(level);
  if (value === null) return "null";
  if (typeof value === "string") {
    if (value.includes("\n")) {
      return (
        "|\n" +
        linesOf(value)
          .map((line) => indent + "  " + line)
          .join("\n")
      );
    }
    if (YAML_SPECIAL.test(value)) return '"' + value.replaceAll('"', '\\"') + '"';
    return value;
  }
  if (Array.isArray(value)) {
    if (value.length === 0) return "[]";
    return value
      .map((item) => {
        const text = objectToYaml(item, level + 1);
        return indent + "- " + (isContainer(item) ? text.trimStart() : text);
      })
      .join("\n");
  }
  if (isObject(value)) {
    const names = Object.keys(value);
    if (names.length === 0) return "{}";
    return names
      .map((name) => {
        const member = value[name];
        // An empty collection stays on its name's line: alone on the next line it
        // would not be the member's value.
        if (isContainer(member) && !isEmptyCollection(member)) {
          return indent + name + ":\n" + objectToYaml(member, level + 1);
        }
        return indent + name + ": " + objectToYaml(member, level + 1);
      })
      .join("\n");
  }
  return String(value);
}

export const isEmptyCollection = (value: object): boolean =>
  Array.isArray(value) ? value.length === 0 : Object.keys(value).length === 0;

export const jsonToYaml = (text: string): string => objectToYaml(parseJson(text), 0);

/** Every member path of a JSON value, array elements named by their index. */
export function extractAllKeys(value: unknown, prefix = "", into: string[] = []): string[] {
  if (!isContainer(value)) return into;
  for (const [name, member] of Object.entries(value)) {
    const path = prefix ? prefix + "." + name : name;
    into.push(path);
    extractAllKeys(member, path, into);
  }
  return into;
}

export function jsonExtractKeys(text: string): string {
  return [...new Set(extractAllKeys(parseJson(text)))].sort().join("\n");
}

/** One CSV line's cells: commas inside double quotes belong to the cell, "" is a quote. */
export function parseCSVLine(line: string): string[] {
  const cells: string[] = [];
  let cell = "";
  let quoted = false;
  for (let i = 0; i < line.length; i++) {
    const ch = line[i];
    if (ch === '"') {
      if (quoted && line[i + 1] === '"') {
        cell += '"';
        i++;
      } else {
        quoted = !quoted;
      }
    } else if (ch === "," && !quoted) {
      cells.push(cell.trim());
      cell = "";
    } else {
      cell += ch;
    }
  }
  cells.push(cell.trim());
  return cells;
}

/** The rows of a CSV text as records named by its header line. */
export function csvRecords(lines: readonly string[]): Record<string, string>[] {
  const names = parseCSVLine(lines[0]);
  return lines.slice(1).map((line) => {
    const cells = parseCSVLine(line);
    const record: Record<string, string> = {};
    names.forEach((name, i) => setMember(record, name, cells[i] ?? ""));
    return record;
  });
}

export function csvToJson(text: string): string {
  const lines = text.trim().split("\n");
  if (lines.length < 2) throw new Error("CSV must have headers and at least one row");
  return pretty(csvRecords(lines));
}

/** A value as one CSV cell's text; nested values as their JSON text. */
export function cellText(value: unknown): string {
  if (value === null || value === undefined) return "";
  if (typeof value === "object") return JSON.stringify(value);
  return String(value);
}

const quoteCell = (text: string): string =>
  /[",\r\n]/.test(text) ? '"' + text.replaceAll('"', '""') + '"' : text;

export function jsonToCsv(text: string): string {
  let rows: unknown;
  try {
    rows = JSON.parse(text);
  } catch {
    throw new Error("Invalid JSON array");
  }
  if (!Array.isArray(rows) || rows.length === 0 || !isObject(rows[0])) {
    throw new Error("Invalid JSON array");
  }
  const names = Object.keys(rows[0]);
  const lines = [names.map(quoteCell).join(",")];
  for (const row of rows) {
    const record = isObject(row) ? row : {};
    lines.push(names.map((name) => quoteCell(cellText(record[name]))).join(","));
  }
  return lines.join("\n");
}
