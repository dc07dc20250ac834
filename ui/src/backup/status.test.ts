import { describe, expect, it } from "vitest";
import { importedText } from "./status";

describe("importedText", () => {
  const counts = { imported: 0, duplicates: 0, older: 0, dropped: 0, limit: 500 };
  it.each([
    [{ imported: 1 }, "Imported 1 item"],
    [{ imported: 600 }, "Imported 600 items"],
    [
      { imported: 412, duplicates: 88, older: 100 },
      "Imported 412, skipped 88 duplicates, 100 older than the 500 kept",
    ],
    [{ imported: 0, duplicates: 1 }, "Imported 0, skipped 1 duplicate"],
    [
      { imported: 500, older: 100, dropped: 1 },
      "Imported 500, 100 older than the 500 kept, 1 older history item removed",
    ],
  ])("%j reads %j", (given, text) => {
    expect(importedText({ ...counts, ...given })).toBe(text);
  });
});
