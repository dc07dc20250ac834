import { describe, expect, it, vi, beforeAll, afterAll } from "vitest";
import {
  exportFileName,
  selectForExport,
  toCsv,
  toJson,
  toMarkdown,
  toText,
  type ExportEntry,
} from "./exportFormats";
import {
  NO_VALID_ENTRIES,
  NOT_AN_ARRAY,
  UNSUPPORTED_FORMAT,
  parseImportFile,
  type ImportContext,
} from "./importFormats";
import { decodeBackup, MAX_IMPORT_BYTES, NOT_UTF8, readBackup, tooLargeText } from "./readBackup";
import { panelEntry } from "../stores/entries";
import { makeEntry } from "../test/entries";

beforeAll(() => {
  vi.stubEnv("TZ", "Europe/Berlin");
});
afterAll(() => {
  vi.unstubAllEnvs();
});

const NOW = new Date("2024-06-30T23:30:00Z");
function context(): ImportContext {
  let n = 0;
  return { now: NOW, newId: () => `new-${++n}` };
}

const ENTRIES: ExportEntry[] = [
  {
    id: "a1",
    content: 'He said "hi", then left,\nand came back.\r\n\t💡 Ünïcödé',
    contentType: "text",
    preview: 'He said "hi"',
    createdAt: new Date("2024-06-01T10:20:30.456Z"),
    accessCount: 3,
    isFavorite: true,
    isPinned: false,
  },
  {
    id: "b2",
    content: '{"k": [1, 2]}',
    contentType: "json",
    preview: '{"k": [1, 2]}',
    createdAt: new Date("2023-12-31T23:59:59.000Z"),
    accessCount: 1,
    isFavorite: false,
    isPinned: true,
  },
  {
    id: "c3",
    content: '""\n---\n,',
    contentType: "text",
    preview: "q",
    createdAt: new Date("2024-01-01T00:00:00.001Z"),
    accessCount: 0,
    isFavorite: false,
    isPinned: false,
  },
];

describe("export formats", () => {
  it("writes JSON with two-space indent and members in their order", () => {
    expect(toJson(ENTRIES.slice(1, 2))).toBe(
      [
        "[",
        "  {",
        '    "id": "b2",',
        '    "content": "{\\"k\\": [1, 2]}",',
        '    "contentType": "json",',
        '    "preview": "{\\"k\\": [1, 2]}",',
        '    "createdAt": "2023-12-31T23:59:59.000Z",',
        '    "accessCount": 1,',
        '    "isFavorite": false,',
        '    "isPinned": true',
        "  }",
        "]",
      ].join("\n"),
    );
  });

  it("writes CSV with quoted contents and no line feed at the end", () => {
    expect(toCsv(ENTRIES.slice(1))).toBe(
      [
        "id,content,contentType,createdAt,accessCount,isFavorite,isPinned",
        'b2,"{""k"": [1, 2]}",json,2023-12-31T23:59:59.000Z,1,false,true',
        'c3,"""""\n---\n,",text,2024-01-01T00:00:00.001Z,0,false,false',
      ].join("\n"),
    );
  });

  it("joins plain text by lines of three hyphens", () => {
    expect(toText(ENTRIES.slice(1, 2).concat(ENTRIES.slice(1, 2)))).toBe(
      '{"k": [1, 2]}\n---\n{"k": [1, 2]}',
    );
  });

  it("writes Markdown item by item", () => {
    const md = toMarkdown(ENTRIES.slice(0, 2), NOW);
    const created = (d: Date) => d.toLocaleString();
    expect(md).toBe(
      [
        "# Clipboard Backup",
        "",
        `Exported: ${NOW.toLocaleString()}`,
        "Total items: 2",
        "",
        "---",
        "",
        "## Item 1",
        "",
        "- **Type:** text",
        `- **Created:** ${created(ENTRIES[0].createdAt)}`,
        "- **Copied:** 3 times",
        "- ⭐ Favorite",
        "",
        "```",
        ENTRIES[0].content,
        "```",
        "",
        "---",
        "",
        "## Item 2",
        "",
        "- **Type:** json",
        `- **Created:** ${created(ENTRIES[1].createdAt)}`,
        "- **Copied:** 1 times",
        "- 📌 Pinned",
        "",
        "```",
        ENTRIES[1].content,
        "```",
      ].join("\n"),
    );
  });

  it.each([
    ["json", "2024-06-30T23:30:00Z", "clipboard-backup-2024-06-30.json"],
    ["md", "2024-06-30T23:30:00Z", "clipboard-backup-2024-06-30.md"],
    ["csv", "2024-12-31T23:59:59.999Z", "clipboard-backup-2024-12-31.csv"],
    ["txt", "2025-01-01T00:00:00Z", "clipboard-backup-2025-01-01.txt"],
  ] as const)("names a %s file of %s by the UTC date", (format, at, name) => {
    expect(exportFileName(format, new Date(at))).toBe(name);
  });

  it("leaves secrets out unless asked, writing an included one in clear", () => {
    const entries = [
      makeEntry("plain"),
      makeEntry("s", {
        content: "ghp_secretsecret",
        isSecret: true,
        contentType: "secret",
        metadata: { secret: { type: "GitHub Token", maskedContent: "ghp_****" } },
      }),
    ].map(panelEntry);
    const without = selectForExport(entries, false);
    expect(without.entries.map((e) => e.id)).toEqual(["plain"]);
    expect(without.leftOut).toBe(1);
    const withSecrets = selectForExport(entries, true);
    expect(withSecrets.leftOut).toBe(0);
    expect(withSecrets.entries[1].content).toBe("ghp_secretsecret");
  });
});

describe("export then import", () => {
  const asWritten = (e: ExportEntry) => ({ ...e, createdAt: e.createdAt.toISOString() });
  const asRead = (items: ReturnType<typeof parseImportFile>) =>
    items.map((i) => ({ ...i, createdAt: new Date(i.createdAt).toISOString() }));

  it("brings every field of a JSON backup back", () => {
    const items = parseImportFile("b.json", toJson(ENTRIES), context());
    expect(asRead(items)).toEqual(ENTRIES.map(asWritten));
  });

  it("brings every CSV column back; the preview is cut from the content", () => {
    const items = parseImportFile("b.csv", toCsv(ENTRIES), context());
    expect(asRead(items)).toEqual(
      ENTRIES.map((e) => ({ ...asWritten(e), preview: e.content.slice(0, 100) })),
    );
  });

  it("splits plain text at lines of three hyphens, keeping each entry's white space", () => {
    const text = "  first \n---\nsecond\n---\n\n---\n" + "x".repeat(120) + "\n";
    const items = parseImportFile("b.txt", text, context());
    expect(items).toEqual([
      {
        id: "new-1",
        content: "  first ",
        contentType: "text",
        preview: "  first ",
        createdAt: NOW,
        accessCount: 0,
        isFavorite: false,
        isPinned: false,
      },
      expect.objectContaining({ id: "new-2", content: "second", preview: "second" }),
      expect.objectContaining({
        id: "new-3",
        content: "x".repeat(120) + "\n",
        preview: "x".repeat(100),
      }),
    ]);
  });

  it("completes what a JSON item leaves out, and ignores items without content", () => {
    const text = JSON.stringify([
      { content: "only content" },
      { content: "" },
      { id: 5, content: 7 },
      "a string",
      null,
      [1],
      { content: "bad date", createdAt: "yesterday", accessCount: "9", isPinned: "true" },
    ]);
    const items = parseImportFile("b.json", text, context());
    expect(items).toEqual([
      {
        id: "new-1",
        content: "only content",
        contentType: "text",
        preview: "only content",
        createdAt: NOW,
        accessCount: 0,
        isFavorite: false,
        isPinned: false,
      },
      expect.objectContaining({
        id: "new-2",
        content: "bad date",
        createdAt: NOW,
        accessCount: 0,
        isPinned: false,
      }),
    ]);
  });

  it("reads CSV columns by their header names", () => {
    const text = ' content , isFavorite,accessCount,extra\n" a ",true,x7,1\n\n"b""c",TRUE,12,2\n';
    expect(parseImportFile("b.csv", text, context())).toEqual([
      expect.objectContaining({ content: " a ", isFavorite: true, accessCount: 0 }),
      expect.objectContaining({ content: 'b"c', isFavorite: false, accessCount: 12 }),
    ]);
  });

  it.each([
    ["b.json", '{"content": "x"}', NOT_AN_ARRAY],
    ["b.json", '[{"id": "1"}, {"preview": "p"}]', NO_VALID_ENTRIES],
    ["b.json", "[]", NO_VALID_ENTRIES],
    ["b.JSON", "[]", UNSUPPORTED_FORMAT],
    ["b.md", "# Clipboard Backup", UNSUPPORTED_FORMAT],
    ["b.csv", "id,content\n", NO_VALID_ENTRIES],
    ["b.txt", "\n---\n", NO_VALID_ENTRIES],
  ])("fails on %s holding %j", (name, text, message) => {
    expect(() => parseImportFile(name, text, context())).toThrow(new Error(message));
  });

  it("fails on JSON that does not parse with the parser's message", () => {
    let message = "";
    try {
      JSON.parse("[1,");
    } catch (e) {
      message = (e as Error).message;
    }
    expect(() => parseImportFile("b.json", "[1,", context())).toThrow(message);
  });
});

describe("plain text round trip", () => {
  const entry = (content: string): ExportEntry => ({ ...ENTRIES[0], content });

  it.each([
    ["the separator inside an entry", ["a\n---\nb", "c"]],
    ["a separator line at either end", ["---\nstarts", "ends\n---", "---"]],
    ["lines that already look escaped", ["\\---", "x\n\\\\---\ny"]],
    ["white space around an entry", ["  padded  ", "\n\tindented\n", " "]],
    ["line ends of every kind", ["crlf\r\n---\r\nmore", "cr\r---\rend"]],
    ["hyphens that are no separator", ["----", "--- x", "a\n--\n"]],
  ])("keeps %s", (_name, contents) => {
    const items = parseImportFile("b.txt", toText(contents.map(entry)), context());
    expect(items.map((i) => i.content)).toEqual(contents);
  });

  it("reads a file saved again with CR LF line ends as the export wrote it", () => {
    const written = toText(["one\nline two", "three"].map(entry)).replace(/\n/g, "\r\n");
    const items = parseImportFile("b.txt", written, context());
    expect(items.map((i) => i.content)).toEqual(["one\nline two", "three"]);
  });
});

describe("CSV with CR LF line ends", () => {
  it("reads the last column of every record without its CR, and keeps CR LF inside quotes", () => {
    const written = toCsv(ENTRIES).replace(/\n/g, "\r\n");
    const items = parseImportFile("b.csv", written, context());
    expect(items.map((i) => i.isPinned)).toEqual(ENTRIES.map((e) => e.isPinned));
    expect(items.map((i) => i.isFavorite)).toEqual(ENTRIES.map((e) => e.isFavorite));
    // Inside quotes the text is the entry's own.
    expect(items[0].content).toBe(ENTRIES[0].content.replace(/\n/g, "\r\n"));
    expect(
      parseImportFile("b.csv", 'content,isPinned\r\n"x",true\r\n', context())[0],
    ).toMatchObject({
      content: "x",
      isPinned: true,
    });
  });
});

describe("reading a file's bytes", () => {
  const bytes = (...parts: (number[] | string)[]) =>
    new Uint8Array(
      parts.flatMap((p) => (typeof p === "string" ? [...new TextEncoder().encode(p)] : p)),
    );
  const utf16 = (text: string, littleEndian: boolean) => {
    const out: number[] = [];
    for (const unit of text.split("").map((c) => c.charCodeAt(0)))
      out.push(...(littleEndian ? [unit & 0xff, unit >> 8] : [unit >> 8, unit & 0xff]));
    return out;
  };

  it.each([
    ["UTF-8", bytes("café crème"), "café crème"],
    ["UTF-8 with a byte order mark", bytes([0xef, 0xbb, 0xbf], "café"), "café"],
    ["UTF-16 LE with its mark", bytes([0xff, 0xfe], utf16("café", true)), "café"],
    ["UTF-16 BE with its mark", bytes([0xfe, 0xff], utf16("café", false)), "café"],
  ])("decodes %s", (_name, input, text) => {
    expect(decodeBackup(input)).toBe(text);
  });

  it.each([
    ["Latin-1", bytes("caf", [0xe9], " cr", [0xe8], "me")],
    ["a cut UTF-8 sequence", bytes("ok", [0xe2, 0x82])],
    ["UTF-16 without a mark (NUL bytes are no text)", bytes(utf16("text", true))],
  ])("refuses %s", (_name, input) => {
    expect(() => decodeBackup(input)).toThrow(new Error(NOT_UTF8));
  });

  it("refuses a file over the size limit before reading it", async () => {
    const big = {
      size: MAX_IMPORT_BYTES + 1,
      arrayBuffer: () => Promise.reject(new Error("read")),
    };
    await expect(
      readBackup({ file: big as unknown as Blob, name: "b.json", history: [], limit: 500, now: 0 }),
    ).rejects.toThrow(tooLargeText(MAX_IMPORT_BYTES + 1));
    expect(tooLargeText(MAX_IMPORT_BYTES + 1)).toBe(
      "The file is too large to import: 101 MB (at most 100 MB)",
    );
  });

  it("plans the merge: what goes in, what is known, what is too old", async () => {
    const file = new Blob([
      JSON.stringify([
        { id: "n2", content: "new", createdAt: "2024-06-03T00:00:00Z" },
        { id: "k", content: "known", createdAt: "2024-06-02T00:00:00Z" },
        { id: "o", content: "old", createdAt: "2020-01-01T00:00:00Z" },
        { id: "n2", content: "new", createdAt: "2024-06-01T00:00:00Z" },
      ]),
    ]);
    const history = [
      { id: "h", content: "known", createdAt: Date.parse("2024-05-01T00:00:00Z"), accessCount: 1 },
      { id: "h2", content: "mine", createdAt: Date.parse("2024-05-02T00:00:00Z"), accessCount: 1 },
    ];
    const plan = await readBackup({ file, name: "b.json", history, limit: 3, now: NOW.getTime() });
    expect(plan.items.map((i) => i.content)).toEqual(["new", "known"]);
    expect(plan).toMatchObject({ imported: 1, duplicates: 2, older: 1, dropped: 0, limit: 3 });
  });
});
