import { describe, expect, it, vi } from "vitest";
import { act, render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { SecurityDashboard } from "./SecurityDashboard";
import { HistoryProvider, useHistory, type HistoryStore } from "../stores/HistoryProvider";
import { initialHistoryState, type ClipboardEntry } from "../stores/history";
import { makeEntry } from "../test/entries";

const BASE = new Date("2024-05-01T12:00:00Z").getTime();

const secret = (id: string, minutesAgo: number, extra: Partial<ClipboardEntry> = {}) =>
  makeEntry(id, {
    content: `secret-${id}`,
    contentType: "secret",
    isSecret: true,
    minutesAgo,
    metadata: { secret: { type: "GitHub Token", maskedContent: `ghp_****${id}` } },
    ...extra,
  });

function setup(entries: ClipboardEntry[], open = true) {
  let now = BASE;
  const clock = () => now;
  const store: { current: HistoryStore | null } = { current: null };
  const onClose = vi.fn();
  function Spy() {
    store.current = useHistory();
    return null;
  }
  const ui = (isOpen: boolean) => (
    <HistoryProvider initialState={{ ...initialHistoryState, entries }}>
      <Spy />
      <SecurityDashboard isOpen={isOpen} onClose={onClose} clock={clock} />
    </HistoryProvider>
  );
  const view = render(ui(open));
  return {
    onClose,
    setOpen: (isOpen: boolean) => view.rerender(ui(isOpen)),
    advance: (ms: number) => {
      now += ms;
    },
    store: () => store.current!,
    ids: () => store.current!.state.entries.map((e) => e.id),
  };
}

const text = (testId: string) => screen.getByTestId(testId).textContent;

describe("SecurityDashboard", () => {
  it("draws nothing while closed", () => {
    setup([secret("a", 0)], false);
    expect(screen.queryByTestId("security-dashboard")).toBeNull();
  });

  it("an empty history scores 100 with the green notice and no list", () => {
    setup([]);
    expect(text("security-score")).toBe("100");
    expect(screen.getByTestId("security-score")).toHaveAttribute("data-tone", "green");
    expect(text("security-rating")).toBe("Excellent");
    expect([text("security-total"), text("security-secrets"), text("security-old")]).toEqual([
      "0",
      "0",
      "0",
    ]);
    expect(text("security-secure")).toBe("Your clipboard is secure!");
    expect(screen.queryByTestId("security-secrets-section")).toBeNull();
    expect(screen.queryByTestId("security-old-notice")).toBeNull();
  });

  it("four secrets of which two are old: 60, Good in yellow, the notice and one row each", () => {
    setup([secret("a", 1), makeEntry("p"), secret("b", 30), secret("c", 61), secret("d", 600)]);
    expect(text("security-score")).toBe("60");
    expect(screen.getByTestId("security-rating")).toHaveAttribute("data-tone", "yellow");
    expect(text("security-rating")).toBe("Good");
    expect([text("security-total"), text("security-secrets"), text("security-old")]).toEqual([
      "5",
      "4",
      "2",
    ]);
    expect(text("security-old-text")).toBe("2 secret(s) older than 1 hour");
    expect(screen.queryByTestId("security-secure")).toBeNull();
    const rows = screen.getAllByTestId("security-secret-row");
    expect(rows.map((r) => r.getAttribute("data-entry-id"))).toEqual(["a", "b", "c", "d"]);
  });

  it("'Clear Old Secrets' removes exactly the secrets older than an hour at the click", async () => {
    const user = userEvent.setup();
    const t = setup([
      secret("new", 1),
      makeEntry("plain", { minutesAgo: 600 }),
      secret("old", 61),
      secret("edge", 59),
    ]);
    t.advance(90_000); // "edge" is now 60.5 minutes old
    await user.click(screen.getByTestId("security-clear-old"));
    expect(t.ids()).toEqual(["new", "plain"]);
    expect(text("security-score")).toBe("95");
    expect(screen.queryByTestId("security-old-notice")).toBeNull();
  });

  it("'Clear All' removes every secret and keeps the other entries; a row's bin removes that one", async () => {
    const user = userEvent.setup();
    const t = setup([secret("a", 0), makeEntry("p"), secret("b", 0), secret("c", 0)]);
    const rowB = screen.getAllByTestId("security-secret-row")[1];
    await user.click(within(rowB).getByTestId("security-secret-delete"));
    expect(t.ids()).toEqual(["a", "p", "c"]);
    await user.click(screen.getByTestId("security-clear-all"));
    expect(t.ids()).toEqual(["p"]);
    expect(text("security-score")).toBe("100");
    expect(screen.queryByTestId("security-secrets-section")).toBeNull();
  });

  it("rows show the type, mask and origin, with fall-backs when the detector recorded none", () => {
    setup([secret("a", 0, { sourceApp: "Terminal" }), secret("b", 0, { metadata: undefined })]);
    const [a, b] = screen.getAllByTestId("security-secret-row");
    expect(within(a).getByTestId("security-secret-type").textContent).toBe("GitHub Token");
    expect(within(a).getByTestId("security-secret-text").textContent).toBe("ghp_****a");
    expect(within(a).getByTestId("security-secret-when").textContent).toBe(
      `${new Date(BASE).toLocaleString()} • from Terminal`,
    );
    expect(within(b).getByTestId("security-secret-type").textContent).toBe("Secret");
    expect(within(b).getByTestId("security-secret-text").textContent).toBe("••••••••");
    expect(within(b).getByTestId("security-secret-when").textContent).toBe(
      new Date(BASE).toLocaleString(),
    );
  });

  it("reveals 40 characters plus '...' (also after a shorter secret), and keeps the flag across closing", async () => {
    const user = userEvent.setup();
    const long = "x".repeat(45);
    const t = setup([
      secret("long", 0, { content: long }),
      secret("short", 0, { content: "short-one" }),
    ]);
    expect(document.body.textContent).not.toContain("short-one");
    expect(text("security-reveal")).toBe("Show");
    await user.click(screen.getByTestId("security-reveal"));
    expect(text("security-reveal")).toBe("Hide");
    const shown = screen.getAllByTestId("security-secret-text").map((el) => el.textContent);
    expect(shown).toEqual([`${"x".repeat(40)}...`, "short-one..."]);

    t.setOpen(false);
    t.setOpen(true);
    expect(text("security-reveal")).toBe("Hide");
    expect(screen.getAllByTestId("security-secret-text")[1].textContent).toBe("short-one...");
    await user.click(screen.getByTestId("security-reveal"));
    expect(document.body.textContent).not.toContain("short-one");
  });

  it("counts a secret that passes the hour mark as recent until the history changes", () => {
    const t = setup([secret("a", 50)]);
    t.advance(20 * 60_000);
    t.setOpen(false);
    t.setOpen(true);
    expect(text("security-score")).toBe("95");
    act(() => t.store().addEntry(makeEntry("p")));
    expect(text("security-score")).toBe("85");
    expect(text("security-old")).toBe("1");
  });

  it("the cross and the backdrop close the dialog; a click inside or Escape does not", async () => {
    const user = userEvent.setup();
    const t = setup([]);
    await user.click(screen.getByTestId("security-close"));
    await user.click(screen.getByTestId("security-dashboard-veil"));
    await user.click(screen.getByTestId("security-dashboard"));
    await user.keyboard("{Escape}");
    expect(t.onClose).toHaveBeenCalledTimes(2);
  });
});
