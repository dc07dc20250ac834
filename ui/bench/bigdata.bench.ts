// What selecting or comparing entries of megabytes costs: the comparison diff of
// two 5 MB texts (run in a worker by the app), what the preview draws of 50 MB,
// the preview's JSON bounds, a template's million random digits and a picture's
// colours. `npx vitest bench --run --config vitest.bench.config.ts`.
import { bench, describe } from "vitest";
import { computeDiffResult } from "../src/compare/diff";
import { previewChunks, previewText } from "../src/history/previewText";
import { reindentForDisplay } from "../src/history/jsonIndent";
import { processTemplate, systemSources } from "../src/templates/templates";
import { dominantColors } from "../src/images/imageAnalysis";

const MB = 1 << 20;
const options = { iterations: 5, warmupIterations: 1 };

const numbered = (size: number) => {
  const lines: string[] = [];
  for (let i = 0, length = 0; length < size; i++) {
    const line = `${String(i).padStart(7, "0")} the quick brown fox jumps over the lazy dog`;
    lines.push(line);
    length += line.length + 1;
  }
  return lines;
};

describe("Compare Items (5 MB each side)", () => {
  const lines = numbered(5 * MB);
  const first = lines.join("\n");
  const everyFiftieth = lines.map((l, i) => (i % 50 === 0 ? `${i} changed` : l)).join("\n");
  const shuffled = [...lines.slice(lines.length / 2), ...lines.slice(0, lines.length / 2)].join(
    "\n",
  );
  bench("every 50th line changed", () => void computeDiffResult(first, everyFiftieth), options);
  bench("halves swapped", () => void computeDiffResult(first, shuffled), options);
});

describe("the preview of a large entry", () => {
  const text = numbered(50 * MB).join("\n");
  bench("50 MB: the first 256 KB, in blocks", () => void previewChunks(previewText(text).text));
  const deep = `${"[".repeat(126)}${"]".repeat(126)}`.repeat(4000);
  bench("2 MB of JSON nested 126 deep: refused by the bounds", () => void reindentForDisplay(deep));
  const wide = JSON.stringify(Array.from({ length: 40_000 }, (_, i) => ({ id: i, v: "x" })));
  bench(`${Math.round(wide.length / 1024)} KB of JSON re-indented`, () => {
    void reindentForDisplay(wide);
  });
});

describe("tools on the largest inputs they take", () => {
  bench(
    "{{random:1000000}}",
    () => void processTemplate("{{random:1000000}}", systemSources),
    options,
  );
  const pixels = new Uint8ClampedArray(100 * 100 * 4).map((_, i) => (i * 37) & 0xff);
  bench("dominant colours of 100 × 100", () => void dominantColors(pixels));
});
