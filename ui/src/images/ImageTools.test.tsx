// The panel's side of reading a picture in a worker: past 300 ms it shows
// progress with Cancel, which ends the worker; a reading that arrives is shown.
// jsdom decodes no picture (e2e/tests/images.test.mjs reads real ones in the app).
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act, fireEvent, render, screen } from "@testing-library/react";
import { ImageTools, CANCELLED } from "./ImageTools";
import type { PictureJob } from "./imageRunner";
import { standInWorkers, type StandInWorker } from "../test/standInWorker";
import { fakeNative, flushPromises } from "../test/fakeNative";

let workers: StandInWorker<PictureJob>[];
beforeEach(() => {
  workers = standInWorkers<PictureJob>();
  vi.useFakeTimers();
  // jsdom has no object URLs.
  URL.createObjectURL = () => "blob:picture";
  URL.revokeObjectURL = () => {};
});
afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

async function settle(ms = 0) {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
    await flushPromises();
  });
}

const pick = (name: string) =>
  act(async () => {
    const file = new File([new Uint8Array(3000)], name, { type: "image/png" });
    fireEvent.change(screen.getByTestId("image-input"), { target: { files: [file] } });
    await flushPromises();
  });

describe("ImageTools", () => {
  it("shows progress with Cancel past 300 ms, and a later picture's reading", async () => {
    fakeNative();
    render(<ImageTools />);
    await pick("large.png");
    expect(screen.getByTestId("image-analysing")).toBeInTheDocument();
    await settle(250);
    expect(screen.queryByTestId("image-progress")).toBeNull();
    await settle(100);
    expect(screen.getByTestId("image-progress")).toHaveTextContent("Reading the image…");

    fireEvent.click(screen.getByTestId("image-progress-cancel"));
    await settle();
    expect(workers[0].ended).toBe(true);
    expect(screen.getByTestId("image-error")).toHaveTextContent(CANCELLED);
    expect(screen.queryByTestId("image-analysing")).toBeNull();

    await pick("small.png");
    const worker = workers[1];
    expect(worker.jobs[0].job.file.size).toBe(3000);
    act(() =>
      worker.answer({
        width: 400,
        height: 200,
        colors: [{ hex: "#ff0000", rgb: "rgb(255, 0, 0)", percentage: 100 }],
        qr: "",
        thumbnail: null,
      }),
    );
    await settle();
    expect(screen.queryByTestId("image-error")).toBeNull();
    expect(screen.getByTestId("image-colors")).toHaveTextContent("#ff0000 100%");
    expect(screen.getByAltText("Uploaded")).toHaveAttribute("src", "blob:picture");
    // Answered, the worker is ended with the garbage of its decoding.
    expect(worker.ended).toBe(true);
    fireEvent.click(screen.getByTestId("image-tab-info"));
    expect(screen.getByTestId("image-info")).toHaveTextContent(
      "Width400pxHeight200pxAspect Ratio2.00FormatPNGSize3KB (approx)",
    );
  });
});
