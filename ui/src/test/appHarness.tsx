// Runs the whole UI (stores, monitor, main window) against the fake shell, with
// fake timers so that polls, debounces and overlays run on demand.
import { vi } from "vitest";
import { act, render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { App } from "../App";
import { fakeNative, flushPromises, type FakeNative, type Handler } from "./fakeNative";
import type { DetectionResult } from "../lib/native";
import { Settings } from "../settings";
import { SecurityDashboard } from "../privacy";
import { DiffView } from "../compare";
import { FeaturePanel } from "../drawer";
import { AISettings } from "../ai";

/**
 * The views the window loads after its first paint. The app has them soon after
 * it starts; loaded up front here, a test's click finds them at hand rather
 * than racing the module loader under fake timers.
 */
const LATER_VIEWS = [Settings, SecurityDashboard, DiffView, FeaturePanel, AISettings];

export const POLL_MS = 500;

/** A small stand-in for the core's detection, enough for the screens under test. */
export function detect(content: string): DetectionResult {
  const ghp = content.match(/ghp_[A-Za-z0-9]{36}/);
  if (ghp) {
    const masked = `${ghp[0].slice(0, 4)}${"*".repeat(8)}${ghp[0].slice(-4)}`;
    return {
      contentType: "secret",
      preview: masked,
      metadata: { maskedContent: masked, secretType: "GitHub Token" },
      isSecret: true,
      secretType: "GitHub Token",
      maskedContent: masked,
    };
  }
  try {
    const value: unknown = JSON.parse(content);
    if (value !== null && typeof value === "object") {
      const keys = Array.isArray(value) ? [] : Object.keys(value);
      return {
        contentType: "json",
        preview: Array.isArray(value)
          ? `JSON Array • ${value.length} items`
          : `JSON Object • ${keys.length} keys`,
        metadata: { depth: 1, isArray: Array.isArray(value), keys },
        isSecret: false,
      };
    }
  } catch {
    // not JSON
  }
  if (/^https?:\/\/\S+$/.test(content)) {
    return {
      contentType: "url",
      preview: content,
      metadata: {
        hasTrackingParams: /[?&]utm_/.test(content),
        host: "example.com",
        params: [],
        path: "/",
        protocol: "https",
      },
      isSecret: false,
    };
  }
  return {
    contentType: "text",
    preview: content.length > 50 ? `${content.slice(0, 50)}...` : content,
    metadata:
      content === "" ? null : { charCount: content.length, wordCount: content.split(/\s+/).length },
    isSecret: false,
  };
}

export interface Harness {
  native: FakeNative;
  user: ReturnType<typeof userEvent.setup>;
  /** Puts a text on the clipboard and lets one poll run. */
  copy(text: string): Promise<void>;
  /** Lets time pass, running due timers and the promises they start. */
  tick(ms: number): Promise<void>;
  rows(): HTMLElement[];
  rowTexts(): string[];
  frontmost: { app: string | null };
}

// Testing Library drains pending work with a zero timeout, and advances it only
// under fake timers it recognises by a global "jest"; give it that name.
const globals = globalThis as { jest?: { advanceTimersByTime(ms: number): void } };

export async function renderApp(handlers: Record<string, Handler> = {}): Promise<Harness> {
  await Promise.all(LATER_VIEWS.map((view) => view.preload()));
  vi.useFakeTimers();
  globals.jest = { advanceTimersByTime: (ms) => vi.advanceTimersByTime(ms) };
  const frontmost = { app: null as string | null };
  const native = fakeNative({
    detect_content: (args) => detect(String(args.content)),
    transform_content: (args) => {
      if (args.transformation === "format_json")
        return JSON.stringify(JSON.parse(String(args.content)), null, 2);
      throw new Error(`Unknown transformation: ${args.transformation}`);
    },
    get_frontmost_app: () => frontmost.app,
    "shell:window.pasteTarget": () => frontmost.app,
    check_risky_app: (args) => /slack|chrome/i.test(String(args.appName)),
    parse_url: (args) => ({ cleanUrl: String(args.urlStr).replace(/[?&]utm_[^&]*/g, "") }),
    "shell:window.hide": () => null,
    "shell:window.pasteInto": () => ({ pasted: true, key: "ctrl+v" }),
    "shell:window.closeToTray": () => null,
    "shell:window.isVisible": () => true,
    "shell:shortcut.register": () => null,
    "shell:shortcut.unregister": () => null,
    "shell:opener.open": () => null,
    ...handlers,
  });
  native.clipboard = { text: "", concealed: false };
  const user = userEvent.setup({ delay: null });
  render(<App />);
  const tick = async (ms: number) => {
    await act(async () => {
      await vi.advanceTimersByTimeAsync(ms);
      await flushPromises();
    });
  };
  await tick(0);
  const rows = () => screen.queryAllByTestId("history-row");
  return {
    native,
    user,
    frontmost,
    tick,
    async copy(text: string) {
      native.clipboard = { text, concealed: false };
      await tick(POLL_MS);
    },
    rows,
    rowTexts: () => rows().map((r) => within(r).getByTestId("row-preview").textContent ?? ""),
  };
}

export function stopHarness() {
  delete globals.jest;
  vi.useRealTimers();
}
