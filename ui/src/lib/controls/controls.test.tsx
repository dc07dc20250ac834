import { describe, expect, it, vi } from "vitest";
import { fireEvent, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { useState } from "react";
import { Switch } from "./Switch";
import { Slider } from "./Slider";

describe("Switch", () => {
  it("shows its state to assistive technology and flips on click", async () => {
    const user = userEvent.setup();
    function Host() {
      const [on, setOn] = useState(false);
      return <Switch checked={on} onChange={setOn} label="Thing" testId="sw" />;
    }
    render(<Host />);
    const sw = screen.getByRole("switch", { name: "Thing" });
    expect(sw).toHaveAttribute("aria-checked", "false");
    await user.click(sw);
    expect(sw).toHaveAttribute("aria-checked", "true");
    await user.click(sw);
    expect(sw).toHaveAttribute("aria-checked", "false");
  });

  it("ignores clicks when disabled", async () => {
    const user = userEvent.setup();
    const onChange = vi.fn();
    render(<Switch checked onChange={onChange} disabled testId="sw" />);
    await user.click(screen.getByTestId("sw"));
    fireEvent.click(screen.getByTestId("sw"));
    expect(onChange).not.toHaveBeenCalled();
    expect(screen.getByTestId("sw")).toBeDisabled();
    expect(screen.getByTestId("sw")).toHaveAttribute("aria-checked", "true");
  });
});

/** A 100..1000 slider, step 100, on a 200-pixel track starting at x = 50. */
function renderSlider(initial = 500, disabled = false) {
  const onChange = vi.fn();
  function Host() {
    const [value, setValue] = useState(initial);
    return (
      <Slider
        value={value}
        min={100}
        max={1000}
        step={100}
        disabled={disabled}
        testId="sl"
        onChange={(v) => {
          onChange(v);
          setValue(v);
        }}
      />
    );
  }
  render(<Host />);
  const slider = screen.getByTestId("sl");
  slider.getBoundingClientRect = () => ({
    left: 50,
    width: 200,
    top: 0,
    height: 20,
    right: 250,
    bottom: 20,
    x: 50,
    y: 0,
    toJSON: () => ({}),
  });
  return { slider, onChange };
}

describe("Slider", () => {
  it.each([
    ["the left end", 50, 100],
    ["a point between steps", 50 + 200 * 0.27, 300],
    ["the middle", 150, 600],
    ["the right end", 250, 1000],
    ["left of the track", 0, 100],
    ["right of the track", 400, 1000],
  ])("a click at %s sets a whole step within the range", (_label, clientX, expected) => {
    const { slider } = renderSlider(500);
    fireEvent.pointerDown(slider, { clientX, button: 0, pointerId: 1 });
    fireEvent.pointerUp(slider, { clientX, pointerId: 1 });
    expect(slider).toHaveAttribute("aria-valuenow", String(expected));
  });

  it("follows a drag until the pointer is released", () => {
    const { slider, onChange } = renderSlider(500);
    fireEvent.pointerDown(slider, { clientX: 50, button: 0, pointerId: 1 });
    fireEvent.pointerMove(slider, { clientX: 100, pointerId: 1 });
    fireEvent.pointerMove(slider, { clientX: 250, pointerId: 1 });
    fireEvent.pointerUp(slider, { clientX: 250, pointerId: 1 });
    fireEvent.pointerMove(slider, { clientX: 50, pointerId: 1 });
    expect(onChange.mock.calls.map((c) => c[0])).toEqual([100, 300, 1000]);
    expect(screen.getByTestId("sl-fill")).toHaveStyle({ width: "100%" });
  });

  it.each([
    ["ArrowRight", 500, 600],
    ["ArrowUp", 500, 600],
    ["ArrowLeft", 500, 400],
    ["ArrowDown", 500, 400],
    ["Home", 500, 100],
    ["End", 500, 1000],
    ["ArrowRight", 1000, 1000],
    ["ArrowLeft", 100, 100],
  ])("%s from %d gives %d", (key, from, expected) => {
    const { slider } = renderSlider(from);
    fireEvent.keyDown(slider, { key });
    expect(slider).toHaveAttribute("aria-valuenow", String(expected));
  });

  it("keeps its arrow keys from the window's own key handler", () => {
    const { slider } = renderSlider(500);
    const seen = vi.fn();
    window.addEventListener("keydown", seen);
    fireEvent.keyDown(slider, { key: "ArrowDown" });
    fireEvent.keyDown(slider, { key: "Enter" });
    window.removeEventListener("keydown", seen);
    expect(seen.mock.calls.map((c) => (c[0] as KeyboardEvent).key)).toEqual(["Enter"]);
  });

  it("ignores pointer and keys when disabled", () => {
    const { slider, onChange } = renderSlider(500, true);
    fireEvent.pointerDown(slider, { clientX: 250, button: 0, pointerId: 1 });
    fireEvent.keyDown(slider, { key: "End" });
    expect(onChange).not.toHaveBeenCalled();
    expect(slider).toHaveAttribute("aria-disabled", "true");
  });

  it("rests a stored value outside the range at the end and steps from the grid", () => {
    const { slider } = renderSlider(5000);
    expect(screen.getByTestId("sl-fill")).toHaveStyle({ width: "100%" });
    fireEvent.keyDown(slider, { key: "ArrowLeft" });
    expect(slider).toHaveAttribute("aria-valuenow", "900");
  });
});
