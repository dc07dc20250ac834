// The format bridge: recognises a text's data format and writes a JSON value in
// eight others. Its YAML writer, PascalCase and CSV reader are its own (they
// differ from the tool library's), hence the "bridge" prefix on their names.
import { csvRecords, htmlEncode } from "../devtools";

export type FormatId = "json" | "markdown" | "html" | "csv" | "yaml" | "xml" | "sql" | "typescript";
export type DetectedFormat = FormatId;

export type FormatIcon = "braces-file" | "document" | "code" | "table" | "code-file";

export interface Format {
  id: FormatId;
  name: string;
  description: string;
  icon: FormatIcon;
}

export const formats: readonly Format[] = [
  { id: "json", name: "JSON", description: "JavaScript Object Notation", icon: "braces-file" },
  { id: "markdown", name: "Markdown", description: "Formatted text", icon: "document" },
  { id: "html", name: "HTML", description: "Web markup", icon: "code" },
  { id: "csv", name: "CSV", description: "Comma-separated values", icon: "table" },
  { id: "yaml", name: "YAML", description: "Human-readable data", icon: "code-file" },
  { id: "xml", name: "XML", description: "Extensible markup", icon: "code" },
  { id: "sql", name: "SQL", description: "Database query", icon: "table" },
  { id: "typescript", name: "TypeScript", description: "Type definitions", icon: "code-file" },
];

export type Json = null | boolean | number | string | Json[] | { [name: string]: Json };
type JsonObject = { [name: string]: Json };

export const isJsonObject = (value: unknown): value is JsonObject =>
  typeof value === "object" && value !== null && !Array.isArray(value);

const isContainer = (value: unknown): value is Json[] | JsonObject =>
  typeof value === "object" && value !== null;

function parsesAsJson(text: string): boolean {
  try {
    JSON.parse(text);
    return true;
  } catch {
    return false;
  }
}

/** A "<" directly followed by a letter, with a ">" somewhere after it. */
function holdsTag(text: string): boolean {
  const open = /<[a-zA-Z]/.exec(text);
  return open !== null && text.lastIndexOf(">") > open.index;
}

/** The format a text is written in, or null when none is recognised. */
export function detectFormat(text: string): DetectedFormat | null {
  const t = text.trim();
  const wrapped = (t.startsWith("{") && t.endsWith("}")) || (t.startsWith("[") && t.endsWith("]"));
  if (wrapped && parsesAsJson(t)) return "json";
  if (t.startsWith("<?xml")) return "xml";
  if (t.startsWith("<!DOCTYPE") || t.startsWith("<html") || holdsTag(t)) return "html";
  if (/^[\w-]+:\s*.+$/m.test(t) && !t.includes("{")) return "yaml";
  if (t.includes(",") && t.includes("\n") && t.split("\n").every((line) => line.includes(","))) {
    return "csv";
  }
  if (/^(?:SELECT|INSERT|UPDATE|DELETE|CREATE|ALTER|DROP)\s/i.test(t)) return "sql";
  if (/^(?:#+\s|[*-]\s|\d+\.\s)/m.test(t) || /\*\*[\w\s]+\*\*/.test(t) || t.includes("```")) {
    return "markdown";
  }
  return null;
}

export const escapeHtml = htmlEncode;

export const escapeXml = (text: string): string =>
  text
    .replaceAll("&", "&amp;")
    .replaceAll("<", "&lt;")
    .replaceAll(">", "&gt;")
    .replaceAll('"', "&quot;")
    .replaceAll("'", "&apos;");

/** Upper-cases the character after each run of "-", "_" and white space, and the first. */
export const bridgeToPascalCase = (text: string): string =>
  text
    .replace(/[-_\s]+(.)?/gs, (_, next: string | undefined) => (next ?? "").toUpperCase())
    .replace(/^./s, (c) => c.toUpperCase());

/** The rows of a CSV text as records; fewer than two lines give none. */
export function bridgeCsvToJson(text: string): Record<string, string>[] {
  const lines = text.trim().split("\n");
  return lines.length < 2 ? [] : csvRecords(lines);
}

const isEmptyCollection = (value: Json[] | JsonObject): boolean =>
  Array.isArray(value) ? value.length === 0 : Object.keys(value).length === 0;

/** YAML of a JSON value, two spaces per level. */
export function bridgeJsonToYaml(value: Json, level: number): string {
  const indent = "  ".repeat(level);
  if (value === null) return "null";
  if (typeof value === "string") {
    return /[\n:#]/.test(value) ? '"' + value.replaceAll('"', '\\"') + '"' : value;
  }
  if (typeof value !== "object") return String(value);
  if (isEmptyCollection(value)) return Array.isArray(value) ? "[]" : "{}";
  if (Array.isArray(value)) {
    return value
      .map((item) => {
        const text = bridgeJsonToYaml(item, level + 1);
        // Only the first line moves up beside the dash; the rest keep their indentation.
        return indent + "- " + (isContainer(item) ? text.replace(/^\s+/, "") : text);
      })
      .join("\n");
  }
  return Object.entries(value)
    .map(([name, member]) => {
      // An empty collection stays on its name's line: alone on the next line it
      // would not be the member's value.
      if (isContainer(member) && !isEmptyCollection(member)) {
        return indent + name + ":\n" + bridgeJsonToYaml(member, level + 1);
      }
      return indent + name + ": " + bridgeJsonToYaml(member, level + 1);
    })
    .join("\n");
}

const scalarText = (value: Json | undefined): string =>
  value === null || value === undefined
    ? ""
    : typeof value === "object"
      ? JSON.stringify(value)
      : String(value);

/** XML of a JSON value; an array's elements are "item" elements in its place. */
export function jsonToXml(value: Json, name: string, level: number): string {
  const indent = "  ".repeat(level);
  if (value === null) return `${indent}<${name}/>`;
  if (Array.isArray(value)) return value.map((item) => jsonToXml(item, "item", level)).join("\n");
  if (typeof value !== "object") {
    return `${indent}<${name}>${escapeXml(String(value))}</${name}>`;
  }
  const members = Object.entries(value);
  if (members.length === 0) return `${indent}<${name}/>`;
  const inner = members.map(([member, v]) => jsonToXml(v, member, level + 1)).join("\n");
  return `${indent}<${name}>\n${inner}\n${indent}</${name}>`;
}

const kindOf = (value: string | number | boolean): string => typeof value;

/** TypeScript declarations for a JSON value, named `name`. */
export function generateTypeScript(value: Json, name: string): string {
  if (Array.isArray(value)) {
    if (value.length === 0) return `type ${name} = any[];`;
    const singular = name.replace(/s$/, "");
    return `${generateTypeScript(value[0], singular)}\n\ntype ${name} = ${singular}[];`;
  }
  if (value === null) return `type ${name} = null;`;
  if (typeof value !== "object") return `type ${name} = ${kindOf(value)};`;

  const members = Object.entries(value);
  const fieldType = (member: string, v: Json): string => {
    if (v === null) return "null";
    if (Array.isArray(v)) {
      if (v.length === 0 || Array.isArray(v[0])) return "any[]";
      const first = v[0];
      return (
        (first === null || typeof first === "object" ? bridgeToPascalCase(member) : kindOf(first)) +
        "[]"
      );
    }
    if (typeof v === "object") return bridgeToPascalCase(member);
    return kindOf(v);
  };
  const nested = members
    .filter(([, v]) => isJsonObject(v))
    .map(([member, v]) => generateTypeScript(v, bridgeToPascalCase(member)));
  const elements = members
    .filter(([, v]) => Array.isArray(v) && v.length > 0 && (v[0] === null || isJsonObject(v[0])))
    .map(([member, v]) => generateTypeScript((v as Json[])[0], bridgeToPascalCase(member)));
  const fields = members.map(([member, v]) => `  ${member}: ${fieldType(member, v)};`);
  const body = [`interface ${name} {`, ...fields, "}"].join("\n");
  return [...nested, ...elements, body].filter((part) => part !== "").join("\n\n");
}

/** The columns and object rows of a value that is a table: a non-empty array starting with an object. */
function tableOf(value: Json): { names: string[]; rows: JsonObject[] } | null {
  if (!Array.isArray(value) || value.length === 0 || !isJsonObject(value[0])) return null;
  return { names: Object.keys(value[0]), rows: value.filter(isJsonObject) };
}

const csvCell = (value: Json | undefined): string => {
  const text = scalarText(value);
  return (typeof value === "object" && value !== null) ||
    (typeof value === "string" && /[,"]/.test(text))
    ? '"' + text.replaceAll('"', '""') + '"'
    : text;
};

const sqlValue = (value: Json | undefined): string => {
  if (value === null || value === undefined) return "NULL";
  if (typeof value === "number") return String(value);
  return "'" + scalarText(value).replaceAll("'", "''") + "'";
};

/** The text of a JSON value in the target format. */
export function jsonTo(value: Json, target: string): string {
  const pretty = JSON.stringify(value, null, 2);
  const table = tableOf(value);
  switch (target) {
    case "csv":
      if (!table) return "Cannot convert to CSV: Expected array of objects";
      return [
        table.names.join(","),
        ...table.rows.map((row) => table.names.map((n) => csvCell(row[n])).join(",")),
      ].join("\n");
    case "yaml":
      return bridgeJsonToYaml(value, 0);
    case "xml":
      return jsonToXml(value, "root", 0);
    case "html": {
      if (!table) return `<pre>${escapeHtml(pretty)}</pre>`;
      const cells = (tag: string, texts: string[]) =>
        texts.map((t) => `      <${tag}>${escapeHtml(t)}</${tag}>`);
      return [
        "<table>",
        "  <thead>",
        "    <tr>",
        ...cells("th", table.names),
        "    </tr>",
        "  </thead>",
        "  <tbody>",
        ...table.rows.flatMap((row) => [
          "    <tr>",
          ...cells(
            "td",
            table.names.map((n) => scalarText(row[n])),
          ),
          "    </tr>",
        ]),
        "  </tbody>",
        "</table>",
      ].join("\n");
    }
    case "markdown": {
      if (!table) return "```json\n" + pretty + "\n```";
      const line = (texts: string[]) => "| " + texts.join(" | ") + " |";
      return [
        line(table.names),
        line(table.names.map(() => "---")),
        ...table.rows.map((row) => line(table.names.map((n) => scalarText(row[n])))),
      ].join("\n");
    }
    case "typescript":
      return generateTypeScript(value, "Root");
    case "sql":
      if (!table) return "-- Cannot convert to SQL: Expected array of objects";
      return table.rows
        .map(
          (row) =>
            `INSERT INTO table_name (${table.names.join(", ")}) VALUES (${table.names
              .map((n) => sqlValue(row[n]))
              .join(", ")});`,
        )
        .join("\n");
    default:
      return pretty;
  }
}

/** The JSON value the bridge converts: the content read in its detected format. */
export function bridgeValue(content: string, detected: DetectedFormat | null): Json {
  if (detected === "json") return JSON.parse(content) as Json;
  if (detected === "csv") return bridgeCsvToJson(content);
  try {
    return JSON.parse(content) as Json;
  } catch {
    return { text: content };
  }
}

/** One conversion as a job: what the bridge's worker does with each message. */
export interface ConvertJob {
  content: string;
  detected: DetectedFormat | null;
  target: FormatId;
}

export const convertJob = ({ content, detected, target }: ConvertJob): string =>
  jsonTo(bridgeValue(content, detected), target);
