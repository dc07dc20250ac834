import { describe, expect, it, vi } from "vitest";
import { render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { LeakPreventionModal } from "./LeakPreventionModal";

function setup(isOpen = true) {
  const onConfirm = vi.fn();
  const onClose = vi.fn();
  render(
    <LeakPreventionModal
      isOpen={isOpen}
      secretType="GitHub Token"
      targetApp="Google Chrome"
      onConfirm={onConfirm}
      onClose={onClose}
    />,
  );
  return { onConfirm, onClose };
}

describe("LeakPreventionModal", () => {
  it("names the secret type and the application", () => {
    setup();
    const dialog = screen.getByTestId("leak-warning");
    expect(dialog).toHaveTextContent("Security Warning");
    expect(dialog).toHaveTextContent("Potential credential leak detected");
    expect(screen.getByTestId("leak-message").textContent).toBe(
      "You're about to paste a GitHub Token into Google Chrome.",
    );
    expect(dialog).toHaveTextContent(
      "Warning: Pasting credentials into messaging apps, browsers, or social media can accidentally expose them to others. Make sure you intend to share this.",
    );
  });

  it.each([
    ["Paste Anyway", "leak-confirm", "onConfirm"],
    ["Cancel", "leak-cancel", "onClose"],
    ["the backdrop", "leak-warning-veil", "onClose"],
  ] as const)("%s (%s) calls %s only", async (_label, testId, action) => {
    const user = userEvent.setup();
    const spies = setup();
    await user.click(screen.getByTestId(testId));
    expect(spies[action]).toHaveBeenCalledTimes(1);
    expect(spies[action === "onConfirm" ? "onClose" : "onConfirm"]).not.toHaveBeenCalled();
  });

  it("leaves Escape to the window, which hides with the warning still open", async () => {
    const user = userEvent.setup();
    const spies = setup();
    await user.keyboard("{Escape}");
    expect(spies.onClose).not.toHaveBeenCalled();
    expect(screen.getByTestId("leak-warning")).toBeInTheDocument();
  });

  it("draws nothing while closed", () => {
    setup(false);
    expect(screen.queryByTestId("leak-warning")).toBeNull();
  });
});
