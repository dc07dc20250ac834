// Re-render cost of the main window at the largest history (1000 entries), taken
// with React's Profiler in jsdom. Run with `npm run perf`; it prints figures and
// asserts nothing about time.
import { describe, expect, it, vi } from "vitest";
import { act, fireEvent, render, screen } from "@testing-library/react";
import { Profiler, type ProfilerOnRenderCallback } from "react";
import { ThemeProvider } from "../stores/ThemeProvider";
import { SettingsProvider } from "../stores/SettingsProvider";
import { HistoryProvider, useHistory, type HistoryStore } from "../stores/HistoryProvider";
import { initialHistoryState } from "../stores/history";
import { SETTINGS_STORAGE_KEY, defaultSettings } from "../stores/settings";
import { ClipboardApp } from "../history";
import { makeEntry } from "../test/entries";
import { fakeNative } from "../test/fakeNative";

const SIZE = 1000;
type CpuUsage = { user: number; system: number };
// Node's process, without pulling Node's types into the browser code's build.
const nodeProcess = (globalThis as unknown as { process: { cpuUsage(since?: CpuUsage): CpuUsage } })
  .process;
const RUNS = 60;

function stats(samples: number[]) {
  const s = [...samples].sort((a, b) => a - b);
  const at = (q: number) => s[Math.min(s.length - 1, Math.floor(q * s.length))];
  return { median: at(0.5).toFixed(2), p95: at(0.95).toFixed(2), max: s[s.length - 1].toFixed(2) };
}

describe("render times at 1000 entries", () => {
  it("adding an entry, typing in the search field, moving the selection", async () => {
    fakeNative();
    localStorage.setItem(
      SETTINGS_STORAGE_KEY,
      JSON.stringify({
        ...defaultSettings,
        maxHistorySize: SIZE,
        clipboardPollingInterval: 60_000,
      }),
    );
    const kinds = ["text", "json", "url", "jwt", "color", "timestamp", "uuid"];
    const start = Date.now();
    const entries = Array.from({ length: SIZE }, (_, i) => {
      const at = new Date(start - i * 60_000);
      return makeEntry(`e${i}`, {
        contentType: kinds[i % kinds.length],
        preview: `entry number ${i} with some words`,
        createdAt: at,
        accessedAt: at,
      });
    });

    let pending = 0;
    const onRender: ProfilerOnRenderCallback = (_id, _phase, actualDuration) => {
      pending += actualDuration;
    };
    const store: { current: HistoryStore | null } = { current: null };
    function Grab() {
      store.current = useHistory();
      return null;
    }
    // The Profiler encloses the stores: an update that reaches the window through
    // a store's context is reported only for a Profiler above that store.
    render(
      <Profiler id="main" onRender={onRender}>
        <ThemeProvider>
          <SettingsProvider>
            <HistoryProvider
              initialState={{ ...initialHistoryState, entries, maxHistorySize: SIZE }}
            >
              <Grab />
              <ClipboardApp />
            </HistoryProvider>
          </SettingsProvider>
        </ThemeProvider>
      </Profiler>,
    );
    await act(async () => {});
    expect(screen.getByTestId("history-list")).toHaveAttribute("data-count", String(SIZE));

    // Each sample: the Profiler's render time of the commits one action causes,
    // the wall time of the whole act (reducer, derived list, render, commit), and
    // the process's CPU time for it, which other load on the machine inflates least.
    const measure = (action: () => void) => {
      pending = 0;
      const t0 = performance.now();
      const c0 = nodeProcess.cpuUsage();
      act(action);
      const cpu = nodeProcess.cpuUsage(c0);
      return { render: pending, wall: performance.now() - t0, cpu: (cpu.user + cpu.system) / 1000 };
    };
    const run = (label: string, action: (i: number) => void) => {
      const samples = Array.from({ length: RUNS }, (_, i) => measure(() => action(i)));
      return {
        label,
        render: stats(samples.map((s) => s.render)),
        wall: stats(samples.map((s) => s.wall)),
        cpu: stats(samples.map((s) => s.cpu)),
      };
    };

    const results = [];
    results.push(
      run("add an entry", (i) =>
        store.current!.addEntry(
          makeEntry(`new${i}`, {
            preview: `new entry ${i}`,
            createdAt: new Date(),
            accessedAt: new Date(),
          }),
        ),
      ),
    );
    const input = screen.getByTestId("search-input");
    const typed = "entry number 12";
    results.push(
      run("type one character in search", (i) => {
        const n = (i % typed.length) + 1;
        fireEvent.change(input, { target: { value: typed.slice(0, n) } });
      }),
    );
    fireEvent.change(input, { target: { value: "" } });
    results.push(
      run("move the selection (ArrowDown)", () => fireEvent.keyDown(window, { key: "ArrowDown" })),
    );

    const lines = results.map(
      (r) =>
        `${r.label.padEnd(32)} render ms median ${r.render.median} p95 ${r.render.p95} | ` +
        `wall ms median ${r.wall.median} p95 ${r.wall.p95} | cpu ms median ${r.cpu.median} p95 ${r.cpu.p95}`,
    );
    console.log(
      `\n${SIZE} entries, ${RUNS} runs each (React development build, jsdom)\n${lines.join("\n")}\n`,
    );
    vi.restoreAllMocks();
  });
});
