import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act, renderHook } from "@testing-library/react";
import { AI_NOT_AVAILABLE, AI_PROCESS_FAILED, AI_TURNED_OFF, useAI } from "./useAI";
import { ModelAvailabilityProvider } from "./modelAvailability";
import { SettingsProvider } from "../stores/SettingsProvider";
import { defaultSettings, SETTINGS_STORAGE_KEY } from "../stores/settings";
import { deferred, fakeNative, flushPromises, type FakeNative } from "../test/fakeNative";

async function renderAI(available: boolean) {
  const native = fakeNative({
    ai_check_available: () => available,
    ai_summarize: (a) => `summary of ${a.content}`,
    ai_search: () => ["b", "a"],
    ai_process: (a) => `answer to ${a.prompt}`,
  });
  const hook = renderHook(() => useAI());
  await act(() => flushPromises());
  return { native, hook };
}
const count = (n: FakeNative, cmd: string) => n.names().filter((c) => c === cmd).length;

describe("useAI", () => {
  it("with 'Enable AI Features' off sends nothing and says why", async () => {
    localStorage.setItem(
      SETTINGS_STORAGE_KEY,
      JSON.stringify({ ...defaultSettings, aiEnabled: false }),
    );
    const native = fakeNative({ ai_check_available: () => true });
    const hook = renderHook(() => useAI(), {
      wrapper: ({ children }) => <SettingsProvider>{children}</SettingsProvider>,
    });
    await act(() => flushPromises());
    expect(hook.result.current.isAvailable).toBe(false);
    expect(await hook.result.current.summarize("text", "text")).toBeNull();
    expect(
      await hook.result.current.search("q", [{ id: "a", preview: "p", contentType: "text" }]),
    ).toEqual([]);
    await expect(hook.result.current.processWithAI("p")).rejects.toThrow(AI_TURNED_OFF);
    expect(native.names().filter((n) => n.startsWith("ai_"))).toEqual([]);
    localStorage.clear();
  });

  it("is unavailable until the first check answers, then follows it", async () => {
    const gate = deferred<boolean>();
    fakeNative({ ai_check_available: () => gate.promise });
    const { result } = renderHook(() => useAI());
    expect(result.current.isAvailable).toBe(false);
    await act(async () => {
      gate.resolve(true);
      await flushPromises();
    });
    expect(result.current.isAvailable).toBe(true);
  });

  it("counts a failed check as unavailable", async () => {
    fakeNative({
      ai_check_available: () => {
        throw new Error("down");
      },
    });
    const { result } = renderHook(() => useAI());
    await act(() => flushPromises());
    expect(result.current.isAvailable).toBe(false);
    await act(async () => {
      await expect(result.current.checkAvailability()).resolves.toBe(false);
    });
  });

  describe("with the model available", () => {
    it("summarises, searches with snake_case candidates and processes prompts", async () => {
      const { native, hook } = await renderAI(true);
      await act(async () => {
        await expect(hook.result.current.summarize("text", "json")).resolves.toBe(
          "summary of text",
        );
        await expect(
          hook.result.current.search("q", [
            { id: "a", preview: "pa", contentType: "json" },
            { id: "b", preview: "pb", contentType: "url" },
          ]),
        ).resolves.toEqual(["b", "a"]);
        await expect(hook.result.current.processWithAI("hi")).resolves.toBe("answer to hi");
      });
      expect(native.callsOf("ai_summarize")).toEqual([{ content: "text", contentType: "json" }]);
      expect(native.callsOf("ai_search")).toEqual([
        {
          query: "q",
          entries: [
            { id: "a", preview: "pa", content_type: "json" },
            { id: "b", preview: "pb", content_type: "url" },
          ],
        },
      ]);
    });

    it("turns failures into no summary, no ids, and the process error", async () => {
      const { native, hook } = await renderAI(true);
      for (const c of ["ai_summarize", "ai_search", "ai_process"])
        native.handlers[c] = () => {
          throw new Error("Request failed: timeout");
        };
      await act(async () => {
        await expect(hook.result.current.summarize("t", "text")).resolves.toBeNull();
        await expect(
          hook.result.current.search("q", [{ id: "a", preview: "p", contentType: "text" }]),
        ).resolves.toEqual([]);
        await expect(hook.result.current.processWithAI("p")).rejects.toThrow(AI_PROCESS_FAILED);
      });
    });

    it("does not ask the model to search an empty history", async () => {
      const { native, hook } = await renderAI(true);
      await act(async () => {
        await expect(hook.result.current.search("q", [])).resolves.toEqual([]);
      });
      expect(count(native, "ai_search")).toBe(0);
    });

    it("is loading while any call runs", async () => {
      const { native, hook } = await renderAI(true);
      const gate = deferred<string>();
      native.handlers.ai_summarize = () => gate.promise;
      let pending!: Promise<string | null>;
      await act(async () => {
        pending = hook.result.current.summarize("x", "text");
        await flushPromises();
      });
      expect(hook.result.current.isLoading).toBe(true);
      await act(async () => {
        gate.resolve("done");
        await pending;
      });
      expect(hook.result.current.isLoading).toBe(false);
    });
  });

  it("without the model: no summary, no ids, no call, and the not-available error", async () => {
    const { native, hook } = await renderAI(false);
    await act(async () => {
      await expect(hook.result.current.summarize("t", "text")).resolves.toBeNull();
      await expect(
        hook.result.current.search("q", [{ id: "a", preview: "p", contentType: "text" }]),
      ).resolves.toEqual([]);
      await expect(hook.result.current.processWithAI("p")).rejects.toThrow(AI_NOT_AVAILABLE);
    });
    expect(native.names().filter((c) => c !== "ai_check_available")).toEqual([]);
  });

  describe("availability poll", () => {
    beforeEach(() => vi.useFakeTimers());
    afterEach(() => vi.useRealTimers());

    it("checks at once and every 30 seconds until unmounted", async () => {
      const native = fakeNative({ ai_check_available: () => true });
      const hook = renderHook(() => useAI());
      await act(() => flushPromises());
      expect(count(native, "ai_check_available")).toBe(1);
      await act(() => vi.advanceTimersByTimeAsync(60_000));
      expect(count(native, "ai_check_available")).toBe(3);
      hook.unmount();
      await vi.advanceTimersByTimeAsync(60_000);
      expect(count(native, "ai_check_available")).toBe(3);
    });

    it("is one probe for every client inside the provider, and a user's check reaches them all", async () => {
      let up = false;
      const native = fakeNative({ ai_check_available: () => up });
      const { result } = renderHook(() => [useAI(), useAI(), useAI()], {
        wrapper: ({ children }) => (
          <ModelAvailabilityProvider>{children}</ModelAvailabilityProvider>
        ),
      });
      await act(() => flushPromises());
      expect(count(native, "ai_check_available")).toBe(1);
      await act(() => vi.advanceTimersByTimeAsync(60_000));
      expect(count(native, "ai_check_available")).toBe(3);

      up = true;
      await act(async () => {
        await expect(result.current[2].checkAvailability()).resolves.toBe(true);
      });
      expect(result.current.map((client) => client.isAvailable)).toEqual([true, true, true]);
      await act(async () => {
        await expect(result.current[0].summarize("text", "text")).resolves.toBeNull();
      });
      expect(count(native, "ai_summarize")).toBe(1);
    });
  });
});
