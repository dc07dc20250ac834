import { afterAll, describe, expect, it, vi } from "vitest";
import {
  builtinTemplates,
  categoriesOf,
  deleteTemplate,
  fillTemplate,
  filterTemplates,
  loadTemplates,
  processTemplate,
  recordUse,
  saveTemplate,
  saveTemplates,
  systemSources,
  templateFields,
  TEMPLATES_STORAGE_KEY,
  TOO_MANY_DIGITS,
  usesClipboard,
  type Sources,
  type Template,
} from "./templates";
import type { StringStorage } from "../stores/settings";
import { memoryStorage as memory } from "../test/tools";

// Local fields are read in a zone behind UTC, so that local and UTC dates differ near midnight.
// Set before the tables below are built, since some of them read local time.
vi.stubEnv("TZ", "America/New_York");
afterAll(() => {
  vi.unstubAllEnvs();
});

/** A clock stopped at `iso`, UUIDs u1, u2, … and the digits given, in turn. */
function sources(iso: string, digits: number[] = []): Sources & { uuids: number } {
  let d = 0;
  const s = {
    uuids: 0,
    now: () => new Date(iso),
    uuid: () => `u${++s.uuids}`,
    randomDigit: () => digits[d++ % digits.length],
  };
  return s;
}

// 2025-03-09T03:04:05Z is 2025-03-08 22:04:05 in New York (EST, UTC-5).
const LATE = "2025-03-09T03:04:05.000Z";

describe("processTemplate", () => {
  it.each([
    ["{{date}} is the UTC date", "{{date}}", "2025-03-09"],
    ["{{date:long}} is the local date in US English", "{{date:long}}", "March 8, 2025"],
    ["{{time}} is local hours and minutes", "{{time}}", "22:04"],
    ["{{time:full}} adds the seconds", "{{time:full}}", "22:04:05"],
    ["{{datetime}} is the local date and time", "{{datetime}}", new Date(LATE).toLocaleString()],
    ["{{timestamp}} is whole seconds since 1970", "{{timestamp}}", "1741489445"],
    ["{{uuid}} is one UUID for every occurrence", "{{uuid}} {{uuid}}", "u1 u1"],
    ["each {{random:N}} draws its own digits", "{{random:4}}-{{random:4}}", "0071-2345"],
    ["{{random:1}}", "{{random:1}}", "0"],
    ["{{random:0}} is the only number below 1", "{{random:0}}", "0"],
    [
      "unknown placeholders stay",
      "{{dates}} {{random:x}} {{Date}} {{ date }}",
      "{{dates}} {{random:x}} {{Date}} {{ date }}",
    ],
    [
      "{{clipboard}} stays until the clipboard's text is given",
      "a {{clipboard}}",
      "a {{clipboard}}",
    ],
    ["plain text is unchanged", "no placeholders {here}", "no placeholders {here}"],
    [
      "several in one template share the clock",
      "[{{date}} {{time:full}}] {{timestamp}}",
      "[2025-03-09 22:04:05] 1741489445",
    ],
  ])("%s", (_, content, expected) => {
    const s = sources(LATE, [0, 0, 7, 1, 2, 3, 4, 5]);
    const out = processTemplate(content, s);
    expect(out.fields).toEqual([]);
    expect(fillTemplate(out, [])).toBe(expected);
  });

  it.each<[string, string, number | null]>([
    ["a million digits", "{{random:1000000}}", 1_000_000],
    ["one digit more", "{{random:1000001}}", null],
    ["a million in all, in two", "{{random:500000}}{{random:500000}}", 1_000_000],
    ["over a million in all", "{{random:600000}} {{random:600000}}", null],
    ["a count past any number", "{{random:99999999999999999999}}", null],
  ])("random digits are bounded per use: %s", (_, content, length) => {
    const use = () => fillTemplate(processTemplate(content, systemSources), []);
    if (length === null) {
      expect(use).toThrow(TOO_MANY_DIGITS);
    } else {
      const text = use();
      expect(text).toMatch(/^\d+$/);
      expect(text).toHaveLength(length);
      // Drawn from the real source, every digit turns up about as often as the others.
      const zeros = text.split("0").length - 1;
      expect(zeros / length).toBeGreaterThan(0.09);
      expect(zeros / length).toBeLessThan(0.11);
    }
  });

  it("lists a template's fields and its use of the clipboard without substituting", () => {
    const content = "{{input:A}} {{random:2000000}} {{input:B}} {{input:A}} {{clipboard}}";
    expect(templateFields(content)).toEqual(["A", "B", "A"]);
    expect(usesClipboard(content)).toBe(true);
    expect(usesClipboard("{{input:clipboard}}")).toBe(false);
  });

  it("a new use reads the clock and the random source again", () => {
    const s = sources(LATE, [1, 2, 3]);
    expect(fillTemplate(processTemplate("{{uuid}} {{random:2}}", s), [])).toBe("u1 12");
    expect(fillTemplate(processTemplate("{{uuid}} {{random:2}}", s), [])).toBe("u2 31");
  });

  it.each<[string, string, string[], string[], string]>([
    ["one field", "Hi {{input:Name}}!", ["Name"], ["Ann"], "Hi Ann!"],
    [
      "a label used twice asks twice, in order",
      "{{input:A}}+{{input:A}}",
      ["A", "A"],
      ["1", "2"],
      "1+2",
    ],
    ["labels keep spaces and case", "{{input:Log message}}", ["Log message"], ["x"], "x"],
    ["an empty label is a field", "<{{input:}}>", [""], ["v"], "<v>"],
    [
      "a value holding placeholders is inserted unchanged",
      "{{input:A}} {{input:B}} {{date}}",
      ["A", "B"],
      ["{{date}} {{input:B}}", "b"],
      "{{date}} {{input:B}} b 2025-03-09",
    ],
    ["a missing value leaves the slot empty", "[{{input:A}}]", ["A"], [], "[]"],
    ["a label cannot hold a brace", "{{input:a}b}}", [], [], "{{input:a}b}}"],
  ])("input fields: %s", (_, content, fields, values, expected) => {
    const out = processTemplate(content, sources(LATE));
    expect(out.fields).toEqual(fields);
    expect(fillTemplate(out, values)).toBe(expected);
  });

  it("fills {{clipboard}} with the clipboard's text, taken as it is", () => {
    const out = processTemplate(
      "Thanks. {{clipboard}} / {{clipboard}} {{input:X}}",
      sources(LATE),
      "{{date}} {{input:Y}}",
    );
    expect(out.usesClipboard).toBe(true);
    expect(out.fields).toEqual(["X"]);
    expect(fillTemplate(out, ["x"])).toBe("Thanks. {{date}} {{input:Y}} / {{date}} {{input:Y}} x");
  });

  it("Timestamp Log gives the bracketed local date and time and the message", () => {
    const log = builtinTemplates().find((t) => t.name === "Timestamp Log")!;
    const out = processTemplate(log.content, sources(LATE));
    expect(out.fields).toEqual(["Log message"]);
    expect(fillTemplate(out, ["started"])).toBe(`[${new Date(LATE).toLocaleString()}] started`);
  });
});

const memoryStorage = (initial?: string) => memory(TEMPLATES_STORAGE_KEY, initial);

const names = (ts: Template[]) => ts.map((t) => t.name);
const BUILTIN_NAMES = [
  "Email Reply",
  "Bug Report",
  "Meeting Notes",
  "Code Comment",
  "Timestamp Log",
];

describe("storage", () => {
  it("reads back what it wrote, dates as dates", () => {
    const storage = memoryStorage();
    const created = new Date("2025-01-02T03:04:05.006Z");
    const used = new Date("2025-02-03T04:05:06.007Z");
    const list: Template[] = [
      {
        id: "x",
        name: "X",
        content: "{{date}}",
        category: "Y",
        isFavorite: true,
        usageCount: 3,
        createdAt: created,
        lastUsed: used,
      },
      {
        id: "z",
        name: "",
        content: "",
        category: "General",
        isFavorite: false,
        usageCount: 0,
        createdAt: created,
      },
    ];
    saveTemplates(storage, list);
    expect(JSON.parse(storage.map.get(TEMPLATES_STORAGE_KEY)!)[0]).toMatchObject({
      createdAt: "2025-01-02T03:04:05.006Z",
      lastUsed: "2025-02-03T04:05:06.007Z",
    });
    expect(loadTemplates(storage)).toEqual(list);
  });

  it.each([
    ["nothing stored", undefined, BUILTIN_NAMES],
    ["text that is not JSON", "{oops", BUILTIN_NAMES],
    ["JSON that is not a list", '{"id":"1"}', BUILTIN_NAMES],
    ["a list of which nothing is usable", '[1, null, {"name": "no id"}]', BUILTIN_NAMES],
    ["an emptied list", "[]", []],
    [
      "a list with broken records keeps the rest",
      JSON.stringify([
        {
          id: "a",
          name: "A",
          content: "a",
          category: "C",
          isFavorite: false,
          usageCount: 1,
          createdAt: "2025-01-01T00:00:00.000Z",
        },
        "garbage",
        { id: "b", name: "B" },
        {
          id: "c",
          name: "C",
          content: "c",
          createdAt: "not a date",
          lastUsed: "never",
          usageCount: "many",
        },
      ]),
      ["A", "C"],
    ],
  ])("%s", (_, stored, expected) => {
    expect(names(loadTemplates(memoryStorage(stored)))).toEqual(expected);
  });

  it("a broken record's members fall back one by one", () => {
    const [t] = loadTemplates(
      memoryStorage('[{"id":"c","content":"c","createdAt":"x","lastUsed":5e20}]'),
    );
    expect(t).toMatchObject({
      id: "c",
      name: "",
      category: "General",
      isFavorite: false,
      usageCount: 0,
    });
    expect(t.createdAt).toBeInstanceOf(Date);
    expect(Number.isNaN(t.createdAt.getTime())).toBe(false);
    expect(t.lastUsed).toBeUndefined();
  });

  it("a storage that throws reads as nothing stored and ignores writes", () => {
    const broken: StringStorage = {
      getItem: () => {
        throw new Error("denied");
      },
      setItem: () => {
        throw new Error("denied");
      },
    };
    expect(names(loadTemplates(broken))).toEqual(BUILTIN_NAMES);
    expect(() => saveTemplates(broken, [])).not.toThrow();
  });
});

describe("the list", () => {
  const list = builtinTemplates();

  it("starts with the five built-ins, two of them favourites", () => {
    expect(names(list)).toEqual(BUILTIN_NAMES);
    expect(list.filter((t) => t.isFavorite).map((t) => t.name)).toEqual([
      "Email Reply",
      "Meeting Notes",
    ]);
    expect(categoriesOf(list)).toEqual(["Email", "Development", "Work"]);
  });

  it("a new template goes last and brings its category; an edit stays in place", () => {
    const added = saveTemplate(list, { ...list[0], id: "new", name: "X", category: "Y" });
    expect(names(added).at(-1)).toBe("X");
    expect(categoriesOf(added)).toEqual(["Email", "Development", "Work", "Y"]);
    expect(names(saveTemplate(added, { ...list[1], name: "Bug 2" }))[1]).toBe("Bug 2");
    expect(names(deleteTemplate(added, "new"))).toEqual(BUILTIN_NAMES);
  });

  it("a use counts and records the time", () => {
    const now = new Date(LATE);
    const [t] = recordUse(list, "1", now);
    expect(t).toMatchObject({ usageCount: 1, lastUsed: now });
  });

  it.each([
    ["", null, BUILTIN_NAMES],
    ["REPLY", null, ["Email Reply"]],
    ["@returns", null, ["Code Comment"]],
    ["", "Development", ["Bug Report", "Code Comment", "Timestamp Log"]],
    ["log", "Development", ["Timestamp Log"]],
    ["log", "Work", []],
  ])("search %j in category %j", (search, category, expected) => {
    expect(names(filterTemplates(list, search, category))).toEqual(expected);
  });
});
