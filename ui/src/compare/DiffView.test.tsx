import { afterEach, describe, expect, it } from "vitest";
import { screen, within } from "@testing-library/react";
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
    const lines = () => Array.from(screen.getByTestId("diff-lines").children, (l) => l.textContent);
    expect(lines()).toEqual([" a", "+x", " b", " c", "+d"]);

    await h.user.click(screen.getByTestId("diff-swap"));
    expect(lines()).toEqual([" a", "-x", " b", " c", "-d"]);

    await h.user.click(screen.getByTestId("diff-view-close"));
    expect(screen.queryByTestId("diff-view")).toBeNull();
    await h.user.click(screen.getByTestId("header-compare"));
    expect(text("diff-removed")).toBe("-2 removed");

    await choose(h, "diff-first", 0);
    expect(text("diff-empty")).toBe("Select two items to compare");
  });
});
