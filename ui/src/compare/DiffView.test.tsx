import { afterEach, describe, expect, it, vi } from "vitest";
import { fireEvent, screen, within } from "@testing-library/react";
import { DIFF_ROW_HEIGHT, MAX_DRAWN_CHARS, MAX_LISTED_LINES } from "./DiffView";
import { computeDiffResult } from "./diff";
import type { DiffJob } from "./diffRunner";
import { standInWorkers } from "../test/standInWorker";
import { renderApp, stopHarness, type Harness } from "../test/appHarness";

afterEach(stopHarness);

const text = (testId: string) => screen.getByTestId(testId).textContent;
const options = (testId: string) =>
  within(screen.getByTestId(testId))
    .getAllByRole("option")
    .map((o) => o.textContent);

async function choose(h: Harness, side: string, index: number) {
  const select = screen.getByTestId(side);
  await h.user.selectOptions(select, within(select).getAllByRole("option")[index]);
  await h.tick(0);
}

describe("Compare Items", { timeout: 30_000 }, () => {
  it("compares two entries line by line, swaps them, and keeps them across closing", async () => {
    const h = await renderApp();
    await h.copy("a\nb\nc");
    await h.copy("a\nx\nb\nc\nd");
    await h.user.click(screen.getByTestId("header-compare"));
    expect(text("diff-empty")).toBe("Select two items to compare");
    expect(options("diff-first")).toEqual([
      "Select an item...",
      "[text] a\nx\nb\nc\nd...",
      "[text] a\nb\nc...",
    ]);
    await choose(h, "diff-first", 2);
    expect(screen.queryByTestId("diff-swap")).toBeNull();
    await choose(h, "diff-second", 1);
    expect([text("diff-added"), text("diff-removed"), text("diff-same")]).toEqual([
      "+2 added",
      "-0 removed",
      "3 unchanged",
    ]);
    const lines = () =>
      Array.from(
        screen.getByTestId("diff-lines").querySelectorAll("[data-kind]"),
        (l) => l.textContent,
      );
    expect(lines()).toEqual([" a", "+x", " b", " c", "+d"]);

    await h.user.click(screen.getByTestId("diff-swap"));
    await h.tick(0);
    expect(lines()).toEqual([" a", "-x", " b", " c", "-d"]);

    await h.user.click(screen.getByTestId("diff-view-close"));
    expect(screen.queryByTestId("diff-view")).toBeNull();
    await h.user.click(screen.getByTestId("header-compare"));
    expect(text("diff-removed")).toBe("-2 removed");

    await choose(h, "diff-first", 0);
    expect(text("diff-empty")).toBe("Select two items to compare");
  });

  it("draws only the lines in view of a long diff, cuts a very long line, and Escape closes the view only", async () => {
    const h = await renderApp();
    const long = "y".repeat(MAX_DRAWN_CHARS + 500);
    const lines = Array.from({ length: 5000 }, (_, i) => `line ${i}`);
    await h.copy(lines.join("\n"));
    await h.copy([long, ...lines.slice(1)].join("\n"));
    await h.user.click(screen.getByTestId("header-compare"));
    await choose(h, "diff-first", 2);
    await choose(h, "diff-second", 1);
    expect([text("diff-added"), text("diff-removed"), text("diff-same")]).toEqual([
      "+1 added",
      "-1 removed",
      "4999 unchanged",
    ]);
    const list = screen.getByTestId("diff-lines");
    const drawn = () => Array.from(list.querySelectorAll("[data-kind]"), (l) => l.textContent);
    expect(drawn().length).toBeLessThan(60);
    expect(drawn().slice(0, 2)).toEqual(["-line 0", `+${"y".repeat(MAX_DRAWN_CHARS)}…`]);
    expect(list.firstElementChild).toHaveStyle({ height: `${5001 * DIFF_ROW_HEIGHT}px` });

    list.scrollTop = 3000 * DIFF_ROW_HEIGHT;
    fireEvent.scroll(list);
    expect(drawn()).toContain(" line 3000");
    expect(drawn()).not.toContain(" line 1");

    await h.user.keyboard("{Escape}");
    expect(screen.queryByTestId("diff-view")).toBeNull();
    expect(h.native.names().filter((n) => n === "shell:window.hide")).toEqual([]);
    await h.user.keyboard("{Escape}");
    expect(h.native.names().filter((n) => n === "shell:window.hide")).toHaveLength(1);
  });

  it("past 300 ms shows the diff's progress with Cancel, which ends its worker", async () => {
    const workers = standInWorkers<DiffJob>();
    try {
      const h = await renderApp();
      await h.copy("a\nb");
      await h.copy("a\nc");
      await h.user.click(screen.getByTestId("header-compare"));
      await choose(h, "diff-first", 2);
      await choose(h, "diff-second", 1);
      await h.tick(250);
      expect(screen.queryByTestId("diff-progress")).toBeNull();
      await h.tick(100);
      expect(text("diff-progress")).toBe("Comparing…Cancel");
      const [worker] = workers;
      worker.tell({ id: worker.jobs[0].id, progress: 0.42 });
      await h.tick(0);
      expect(text("diff-progress")).toBe("Comparing… 42%Cancel");

      await h.user.click(screen.getByTestId("diff-progress-cancel"));
      expect(worker.ended).toBe(true);
      expect(text("diff-cancelled")).toBe("Comparison cancelledCompare");
      expect(screen.queryByTestId("diff-summary")).toBeNull();

      // Compare again: a fresh worker answers, and the result is shown.
      await h.user.click(screen.getByTestId("diff-retry"));
      const again = workers[1];
      const { job } = again.jobs[0];
      again.answer(computeDiffResult(job.first, job.second));
      await h.tick(0);
      expect([text("diff-added"), text("diff-removed"), text("diff-same")]).toEqual([
        "+1 added",
        "-1 removed",
        "1 unchanged",
      ]);
      expect(screen.queryByTestId("diff-progress")).toBeNull();
    } finally {
      vi.unstubAllGlobals();
    }
  });

  it("past 500,000 lines says so and keeps to the summary", async () => {
    const workers = standInWorkers<DiffJob>();
    try {
      const h = await renderApp();
      await h.copy("a");
      await h.copy("b");
      await h.user.click(screen.getByTestId("header-compare"));
      await choose(h, "diff-first", 2);
      await choose(h, "diff-second", 1);
      const count = MAX_LISTED_LINES + 1;
      workers[0].answer({
        kinds: new Uint8Array(count),
        lines: new Int32Array(count),
        firstStarts: new Int32Array([0, 2]),
        secondStarts: new Int32Array([0, 2]),
        counts: { added: 0, removed: 0, same: count },
        approximate: false,
      });
      await h.tick(0);
      expect(text("diff-same")).toBe("500001 unchanged");
      expect(text("diff-too-long")).toBe(
        "500,001 lines are too many to list; the summary above counts them all",
      );
      expect(screen.queryByTestId("diff-lines")).toBeNull();
    } finally {
      vi.unstubAllGlobals();
    }
  });
});
