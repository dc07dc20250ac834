// The tool library's registry: 13 categories of tools, in the order the panel shows them.
// Each action takes the input text and gives the output text (the digests later);
// a failing action throws an Error whose message the panel shows.
import * as analyze from "./tools/analyze";
import * as color from "./tools/color";
import * as kase from "./tools/case";
import * as encoding from "./tools/encoding";
import * as extract from "./tools/extract";
import * as generate from "./tools/generate";
import * as hash from "./tools/hash";
import * as json from "./tools/json";
import * as markdown from "./tools/markdown";
import * as number from "./tools/number";
import * as string from "./tools/string";
import * as time from "./tools/time";
import * as web from "./tools/web";

export type ToolAction = (input: string) => string | Promise<string>;

export interface DevTool {
  id: string;
  name: string;
  description: string;
  action: ToolAction;
}

/** Names of the category icons; the panel draws them. */
export type CategoryIcon =
  | "braces"
  | "binary"
  | "link"
  | "hash"
  | "type"
  | "document"
  | "clock"
  | "palette"
  | "wand"
  | "search"
  | "list"
  | "code"
  | "regex";

export interface ToolCategory {
  id: string;
  name: string;
  icon: CategoryIcon;
  tools: DevTool[];
}

const tool = (id: string, name: string, description: string, action: ToolAction): DevTool => ({
  id,
  name,
  description,
  action,
});

export const toolCategories: readonly ToolCategory[] = [
  {
    id: "json",
    name: "JSON",
    icon: "braces",
    tools: [
      tool("json-prettify", "Prettify", "Format JSON with indentation", json.jsonPrettify),
      tool("json-minify", "Minify", "Remove whitespace from JSON", json.jsonMinify),
      tool("json-to-yaml", "To YAML", "Convert JSON to YAML", json.jsonToYaml),
      tool("json-keys", "Extract Keys", "List all JSON keys", json.jsonExtractKeys),
      tool("csv-to-json", "CSV → JSON", "Convert CSV to JSON", json.csvToJson),
      tool("json-to-csv", "JSON → CSV", "Convert JSON to CSV", json.jsonToCsv),
    ],
  },
  {
    id: "encoding",
    name: "Encoding",
    icon: "binary",
    tools: [
      tool("base64-encode", "Base64 Encode", "Encode to Base64", encoding.base64Encode),
      tool("base64-decode", "Base64 Decode", "Decode from Base64", encoding.base64Decode),
      tool(
        "base64url-encode",
        "Base64URL Encode",
        "URL-safe Base64 encode",
        encoding.base64UrlEncode,
      ),
      tool(
        "base64url-decode",
        "Base64URL Decode",
        "URL-safe Base64 decode",
        encoding.base64UrlDecode,
      ),
      tool("url-encode", "URL Encode", "Encode URL components", encoding.urlEncode),
      tool("url-decode", "URL Decode", "Decode URL components", encoding.urlDecode),
      tool("html-encode", "HTML Encode", "Escape HTML entities", encoding.htmlEncode),
      tool("html-decode", "HTML Decode", "Unescape HTML entities", encoding.htmlDecode),
    ],
  },
  {
    id: "url",
    name: "URL & JWT",
    icon: "link",
    tools: [
      tool("url-parse", "Parse URL", "Break down URL components", web.urlParse),
      tool("jwt-decode", "Decode JWT", "Decode JWT token", web.jwtDecode),
    ],
  },
  {
    id: "hash",
    name: "Hash",
    icon: "hash",
    tools: [
      tool("hash-md5", "MD5", "Generate MD5 hash", hash.hashMD5),
      tool("hash-sha1", "SHA-1", "Generate SHA-1 hash", hash.hashSHA1),
      tool("hash-sha256", "SHA-256", "Generate SHA-256 hash", hash.hashSHA256),
      tool("hash-sha512", "SHA-512", "Generate SHA-512 hash", hash.hashSHA512),
    ],
  },
  {
    id: "case",
    name: "Case",
    icon: "type",
    tools: [
      tool("camelCase", "camelCase", "Convert to camelCase", kase.toCamelCase),
      tool("PascalCase", "PascalCase", "Convert to PascalCase", kase.toPascalCase),
      tool("snake_case", "snake_case", "Convert to snake_case", kase.toSnakeCase),
      tool("kebab-case", "kebab-case", "Convert to kebab-case", kase.toKebabCase),
      tool(
        "SCREAMING_SNAKE",
        "SCREAMING_SNAKE",
        "Convert to SCREAMING_SNAKE_CASE",
        kase.toScreamingSnakeCase,
      ),
      tool("Title Case", "Title Case", "Convert to Title Case", kase.toTitleCase),
      tool("Sentence case", "Sentence case", "Convert to Sentence case", kase.toSentenceCase),
      tool("tOGGLE cASE", "tOGGLE cASE", "Toggle character case", kase.toggleCase),
    ],
  },
  {
    id: "string",
    name: "String",
    icon: "document",
    tools: [
      tool("escape", "Escape", "Escape special characters", string.escapeString),
      tool("unescape", "Unescape", "Unescape special characters", string.unescapeString),
      tool("trim-lines", "Trim Lines", "Trim whitespace from each line", string.trimLines),
      tool("remove-whitespace", "Remove Spaces", "Remove all whitespace", string.removeWhitespace),
      tool(
        "remove-duplicates",
        "Remove Duplicates",
        "Remove duplicate lines",
        string.removeDuplicateLines,
      ),
      tool("sort-lines", "Sort Lines", "Sort lines alphabetically", string.sortLines),
      tool("reverse-lines", "Reverse Lines", "Reverse line order", string.reverseLines),
      tool("shuffle-lines", "Shuffle Lines", "Randomize line order", (t) => string.shuffleLines(t)),
      tool("number-lines", "Number Lines", "Add line numbers", string.numberLines),
      tool("wrap-lines", "Wrap Lines (80)", "Wrap at 80 characters", (t) =>
        string.wrapLines(t, 80),
      ),
    ],
  },
  {
    id: "time",
    name: "Time",
    icon: "clock",
    tools: [
      tool("timestamp-to-date", "Timestamp → Date", "Convert Unix timestamp to date", (t) =>
        time.timestampToDate(t),
      ),
      tool(
        "date-to-timestamp",
        "Date → Timestamp",
        "Convert date to Unix timestamp",
        time.dateToTimestamp,
      ),
      tool("current-timestamp", "Current Time", "Get current timestamp", () =>
        time.getCurrentTimestamp(),
      ),
    ],
  },
  {
    id: "color",
    name: "Color",
    icon: "palette",
    tools: [
      tool("hex-to-rgb", "HEX → RGB", "Convert hex to RGB", color.hexToRgb),
      tool("rgb-to-hex", "RGB → HEX", "Convert RGB to hex", color.rgbToHex),
      tool("hex-to-hsl", "HEX → HSL", "Convert hex to HSL", color.hexToHsl),
      tool("color-info", "Color Info", "Get all color formats", color.colorInfo),
    ],
  },
  {
    id: "generate",
    name: "Generate",
    icon: "wand",
    tools: [
      tool("uuid", "UUID", "Generate random UUID", () => generate.generateUUID()),
      tool("uuid-10", "10 UUIDs", "Generate 10 UUIDs", () => generate.generateMultipleUUIDs(10)),
      tool("nanoid", "NanoID", "Generate NanoID", () => generate.generateNanoID()),
      tool("lorem", "Lorem Ipsum", "Generate placeholder text", () =>
        generate.generateLoremIpsum(3),
      ),
    ],
  },
  {
    id: "extract",
    name: "Extract",
    icon: "search",
    tools: [
      tool("extract-emails", "Emails", "Extract email addresses", extract.extractEmails),
      tool("extract-urls", "URLs", "Extract URLs", extract.extractUrls),
      tool("extract-phones", "Phone Numbers", "Extract phone numbers", extract.extractPhoneNumbers),
      tool("extract-ips", "IP Addresses", "Extract IP addresses", extract.extractIPs),
    ],
  },
  {
    id: "number",
    name: "Number",
    icon: "list",
    tools: [
      tool("format-number", "Format", "Format with thousand separators", (t) =>
        number.formatNumber(t),
      ),
      tool("number-to-words", "To Words", "Convert number to words", number.numberToWords),
      tool("hex-to-dec", "HEX → DEC", "Hexadecimal to decimal", number.hexToDec),
      tool("dec-to-hex", "DEC → HEX", "Decimal to hexadecimal", number.decToHex),
      tool("dec-to-bin", "DEC → BIN", "Decimal to binary", number.decToBinary),
      tool("bin-to-dec", "BIN → DEC", "Binary to decimal", number.binaryToDec),
    ],
  },
  {
    id: "markdown",
    name: "Markdown",
    icon: "code",
    tools: [
      tool("md-to-html", "MD → HTML", "Convert Markdown to HTML", markdown.markdownToHtml),
      tool("html-to-md", "HTML → MD", "Convert HTML to Markdown", markdown.htmlToMarkdown),
    ],
  },
  {
    id: "analyze",
    name: "Analyze",
    icon: "regex",
    tools: [
      tool("text-stats", "Text Stats", "Word count, reading time, etc.", analyze.textStats),
      tool("diff", "Diff", "Compare two texts", analyze.diffStrings),
    ],
  },
];

/** The categories still holding a tool whose name or description contains the search. */
export function filterCategories(
  categories: readonly ToolCategory[],
  search: string,
): ToolCategory[] {
  const wanted = search.toLowerCase();
  if (wanted === "") return [...categories];
  return categories.flatMap((category) => {
    const tools = category.tools.filter(
      (t) => t.name.toLowerCase().includes(wanted) || t.description.toLowerCase().includes(wanted),
    );
    return tools.length > 0 ? [{ ...category, tools }] : [];
  });
}
