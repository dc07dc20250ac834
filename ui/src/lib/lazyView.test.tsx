import { afterEach, describe, expect, it, vi } from "vitest";
import { act, render, screen } from "@testing-library/react";
import { Suspense } from "react";
import { lazyView, useMountAfterFirstPaint } from "./lazyView";

afterEach(() => {
  vi.useRealTimers();
});

function Later({ wanted }: { wanted: boolean }) {
  const mounted = useMountAfterFirstPaint(wanted);
  return <p data-testid="later">{mounted ? "mounted" : "waiting"}</p>;
}

describe("useMountAfterFirstPaint", () => {
  it("waits for the first frame and the idle moment after it, then stays mounted", async () => {
    vi.useFakeTimers();
    const view = render(<Later wanted={false} />);
    expect(screen.getByTestId("later")).toHaveTextContent("waiting");
    await act(() => vi.advanceTimersByTimeAsync(100));
    expect(screen.getByTestId("later")).toHaveTextContent("mounted");
    view.rerender(<Later wanted={false} />);
    expect(screen.getByTestId("later")).toHaveTextContent("mounted");
  });

  it("mounts at once when a view is wanted before the first paint, and keeps it", () => {
    vi.useFakeTimers();
    const view = render(<Later wanted={true} />);
    expect(screen.getByTestId("later")).toHaveTextContent("mounted");
    view.rerender(<Later wanted={false} />);
    expect(screen.getByTestId("later")).toHaveTextContent("mounted");
  });
});

describe("lazyView", () => {
  it("loads the module once, whether preloaded or drawn", async () => {
    const load = vi.fn(async () => ({ label }: { label: string }) => <p>{label}</p>);
    const View = lazyView(load);
    await View.preload();
    render(
      <Suspense fallback={<p>loading</p>}>
        <View label="drawn" />
      </Suspense>,
    );
    expect(await screen.findByText("drawn")).toBeInTheDocument();
    expect(load).toHaveBeenCalledTimes(1);
  });

  it("tries again after a failed load", async () => {
    const load = vi
      .fn<() => Promise<() => React.JSX.Element>>()
      .mockRejectedValueOnce(new Error("offline"))
      .mockResolvedValue(() => <p>second try</p>);
    const View = lazyView(load);
    await expect(View.preload()).rejects.toThrow("offline");
    await View.preload();
    render(
      <Suspense fallback={null}>
        <View />
      </Suspense>,
    );
    expect(await screen.findByText("second try")).toBeInTheDocument();
    expect(load).toHaveBeenCalledTimes(2);
  });
});
