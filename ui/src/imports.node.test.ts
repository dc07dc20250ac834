// @vitest-environment node
// The shape of ui/src: lib/ and stores/ are the floor that every feature stands
// on and import no feature; a feature reaches another only through its entry
// (index.ts, or panel.tsx, which only the drawer loads).
import { describe, expect, it } from "vitest";
import fs from "node:fs";
import path from "node:path";
import ts from "typescript";

const SRC = path.dirname(new URL(import.meta.url).pathname);
const FLOOR = ["lib", "stores"];
/** Test support beside the features; it may use the floor and feature entries. */
const SUPPORT = ["test", "perf"];

const features = fs
  .readdirSync(SRC, { withFileTypes: true })
  .filter((d) => d.isDirectory() && ![...FLOOR, ...SUPPORT].includes(d.name))
  .map((d) => d.name);

function sourceFiles(dir: string): string[] {
  return fs.readdirSync(dir, { withFileTypes: true }).flatMap((d) => {
    const full = path.join(dir, d.name);
    if (d.isDirectory()) return sourceFiles(full);
    return /\.tsx?$/.test(d.name) ? [full] : [];
  });
}

/** The static and dynamic imports of a file, as written. */
function importsOf(file: string): string[] {
  const info = ts.preProcessFile(fs.readFileSync(file, "utf8"), true, true);
  return info.importedFiles.map((f) => f.fileName);
}

/** Why importing `spec` from `importer` (both relative to src/) breaks the layout, or null. */
export function violation(importer: string, spec: string): string | null {
  if (!spec.startsWith(".")) return null;
  const [from] = importer.split("/");
  const target = path.posix.normalize(path.posix.join(path.posix.dirname(importer), spec));
  const [to, ...rest] = target.split("/");
  const inside = rest.join("/").replace(/\.tsx?$/, "");
  const fromFloor = FLOOR.includes(from) && importer.includes("/");
  if (fromFloor && from === "lib" && to !== "lib") return "lib/ imports only lib/";
  if (fromFloor && !FLOOR.includes(to) && !(to === "test" && /\.test\.tsx?$/.test(importer))) {
    return "stores/ imports only stores/ and lib/";
  }
  if (!features.includes(to) || to === from) return null;
  if (inside === "" || inside === "index") return null;
  if (inside === "panel" && from === "drawer") return null;
  return `reaches into ${to}/ past its entry`;
}

describe("the layout of ui/src", () => {
  it("keeps every import in its direction", () => {
    const broken = sourceFiles(SRC).flatMap((file) => {
      const importer = path.relative(SRC, file).split(path.sep).join("/");
      return importsOf(file).flatMap((spec) => {
        const why = violation(importer, spec);
        return why ? [`${importer} → ${spec}: ${why}`] : [];
      });
    });
    expect(broken).toEqual([]);
  });

  it("gives every feature an entry", () => {
    expect(features.filter((f) => !fs.existsSync(path.join(SRC, f, "index.ts")))).toEqual([]);
  });

  it.each([
    ["stores/entries.ts", "../history/routines", "stores/ imports only stores/ and lib/"],
    ["lib/controls/Dialog.tsx", "../../stores/settings", "lib/ imports only lib/"],
    ["lib/native.ts", "../privacy", "lib/ imports only lib/"],
    [
      "history/ClipboardApp.tsx",
      "../privacy/useLeakPrevention",
      "reaches into privacy/ past its entry",
    ],
    ["settings/Settings.tsx", "../ai/panel", "reaches into ai/ past its entry"],
    ["App.tsx", "./history/ClipboardApp", "reaches into history/ past its entry"],
    ["history/ClipboardApp.tsx", "../privacy", null],
    ["drawer/registry.ts", "../ai/panel", null],
    ["history/PreviewPane.tsx", "./details", null],
    ["stores/entries.ts", "../lib/native", null],
    ["stores/entries.test.ts", "../test/entries", null],
  ])("%s importing %s: %s", (importer, spec, expected) => {
    expect(violation(importer, spec)).toBe(expected);
  });
});
