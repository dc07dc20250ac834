import { describe, expect, it } from "vitest";
import { fractionOf, snapToStep, valueAtFraction } from "./slider";

describe("slider arithmetic", () => {
  it.each([
    // raw, min, max, step, expected
    [100, 100, 1000, 100, 100],
    [149, 100, 1000, 100, 100],
    [150, 100, 1000, 100, 200],
    [999, 100, 1000, 100, 1000],
    [-5, 100, 1000, 100, 100],
    [5000, 100, 1000, 100, 1000],
    [Number.NaN, 100, 1000, 100, 100],
    [600, 250, 2000, 250, 500],
    [630, 250, 2000, 250, 750],
    [1990, 250, 2000, 250, 2000],
    // A range that is not a whole number of steps stops at the last whole step.
    [10, 0, 10, 3, 9],
    [0.3, 0, 1, 0.1, 0.3],
    [0.25, 0, 1, 0.1, 0.3],
    // No step: any value within the range.
    [3.7, 0, 10, 0, 3.7],
  ])("snap %d in [%d, %d] by %d gives %d", (raw, min, max, step, expected) => {
    expect(snapToStep(raw, min, max, step)).toBe(expected);
  });

  it.each([
    [0, 100],
    [0.04, 100],
    [0.06, 200],
    [0.5, 600],
    [1, 1000],
    [1.5, 1000],
    [-0.2, 100],
  ])("the point at %d of the 100..1000 track is %d", (fraction, expected) => {
    expect(valueAtFraction(fraction, 100, 1000, 100)).toBe(expected);
  });

  it.each([
    [100, 0],
    [550, 0.5],
    [1000, 1],
    [5000, 1],
    [10, 0],
    [Number.NaN, 0],
  ])("value %d sits at %d of the 100..1000 track", (value, expected) => {
    expect(fractionOf(value, 100, 1000)).toBe(expected);
  });
});
