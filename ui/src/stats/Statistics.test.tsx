import { describe, expect, it } from "vitest";
import { render, screen, within } from "@testing-library/react";
import { Statistics } from "./Statistics";
import { panelEntry } from "../stores/entries";
import { makeEntry } from "../test/entries";

const NOW = () => new Date("2024-05-01T12:00:00Z");

describe("the statistics panel", () => {
  it("shows zeros and the empty note for an empty history", () => {
    render(<Statistics entries={[]} now={NOW} />);
    expect(screen.getByTestId("stats-score")).toHaveTextContent("0");
    expect(screen.getByTestId("stats-total")).toHaveTextContent("0");
    expect(screen.getByTestId("stats-empty")).toHaveTextContent("No data yet");
    expect(screen.getByTestId("stats-empty")).toHaveTextContent("Start copying to see your stats");
    expect(screen.queryByTestId("stats-most-copied")).toBeNull();
    expect(screen.getAllByTestId("stats-day-bar")).toHaveLength(7);
  });

  it("lists types, sizes with digit grouping, and a secret only masked", () => {
    const entries = [
      makeEntry("s", {
        content: "ghp_Z9y8X7w6V5u4T3s2R1q0P9o8N7m6L5k4J3i2",
        contentType: "secret",
        isSecret: true,
        accessCount: 9,
        metadata: { secret: { type: "GitHub Token", maskedContent: "ghp_********J3i2" } },
      }),
      makeEntry("j", { content: "x".repeat(2000), contentType: "json", accessCount: 2 }),
    ].map(panelEntry);
    render(<Statistics entries={entries} now={NOW} />);
    const most = screen.getByTestId("stats-most-copied");
    expect(within(most).getAllByRole("listitem")[0]).toHaveTextContent("#1ghp_********J3i2...9x");
    expect(document.body.innerHTML).not.toContain("Z9y8X7w6");
    expect(screen.getByTestId("stats-types")).toHaveTextContent("Secret1 (50%)");
    expect(screen.getByTestId("stats-types")).toHaveTextContent("Json1 (50%)");
    expect(screen.getByTestId("stats-characters")).toHaveTextContent((2040).toLocaleString());
    expect(screen.queryByTestId("stats-empty")).toBeNull();
  });
});
