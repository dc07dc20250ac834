import { describe, expect, it } from "vitest";
import { act, render, screen } from "@testing-library/react";
import { DisplayModeRow } from "./DisplayModeRow";
import { fakeNative, flushPromises, type Handler } from "../test/fakeNative";

async function shown(handler?: Handler) {
  fakeNative(handler ? { "shell:display.mode": handler } : {});
  render(<DisplayModeRow />);
  await act(() => flushPromises());
}

describe("DisplayModeRow", () => {
  it.each([
    ["wayland", "Wayland", /copies made in every app are seen, also while Quillory is hidden/],
    [
      "xwayland",
      "XWayland",
      /copies made in Wayland apps are seen only while Quillory has the focus/,
    ],
    ["x11", "X11", /Copies made in every app are seen/],
  ])("names the %s session and what it sees", async (mode, label, description) => {
    await shown(() => mode);
    expect(screen.getByTestId("setting-display-mode-value").textContent).toBe(label);
    expect(screen.getByTestId("setting-display-mode-description").textContent).toMatch(description);
  });

  it.each([
    ["a shell without the service", undefined],
    ["an answer it does not know", () => "mir"],
  ])("shows nothing for %s", async (_case, handler) => {
    await shown(handler);
    expect(screen.queryByTestId("setting-display-mode")).toBeNull();
  });
});
