// The templates' dialogs and rows by keyboard, in the drawer of the whole app:
// Escape closes only the dialog it is typed in (keeping what was typed for the
// next opening), Enter fills in, and the rows are reached and used with keys.
import { afterEach, describe, expect, it } from "vitest";
import { screen } from "@testing-library/react";
import { renderApp, stopHarness, type Harness } from "../test/appHarness";

afterEach(stopHarness);

const open = (testId: string) => screen.queryByTestId(testId) !== null;
const hides = (h: Harness) => h.native.names().filter((n) => n === "shell:window.hide").length;
const row = (name: string) =>
  screen.getAllByTestId("template-row").find((r) => r.textContent?.includes(name))!;

async function openTemplates(h: Harness) {
  await h.user.keyboard("{Control>}t{/Control}");
  await h.tick(0);
  await h.user.click(await screen.findByTestId("tool-templates"));
  await screen.findByTestId("smart-templates"); // loaded the first time it is shown
}

describe("templates by keyboard", { timeout: 30_000 }, () => {
  it("Escape closes the fill-in dialog only and keeps its values; Enter copies", async () => {
    const h = await renderApp();
    await openTemplates(h);
    await h.user.click(row("Timestamp Log"));
    await h.user.keyboard("half a message");
    await h.user.keyboard("{Escape}");
    expect([open("template-fill"), open("tool-drawer"), hides(h)]).toEqual([false, true, 0]);

    await h.user.click(row("Timestamp Log"));
    expect(screen.getByTestId("template-fill-field")).toHaveValue("half a message");
    await h.user.keyboard(" and the rest{Enter}");
    await h.tick(0);
    expect(open("template-fill")).toBe(false);
    expect(h.native.clipboard!.text).toMatch(/^\[.+\] half a message and the rest$/);
    expect(open("tool-drawer")).toBe(true);

    // Copied, the values are not offered again; Escape now closes the drawer.
    await h.user.click(row("Timestamp Log"));
    expect(screen.getByTestId("template-fill-field")).toHaveValue("");
    await h.user.click(screen.getByTestId("template-fill-cancel"));
    await h.user.keyboard("{Escape}");
    expect([open("tool-drawer"), hides(h)]).toEqual([false, 0]);
  });

  it("Escape in Create Template keeps the draft for the next New; Cancel discards it", async () => {
    const h = await renderApp();
    await openTemplates(h);
    await h.user.click(screen.getByTestId("template-new"));
    await h.user.type(screen.getByTestId("template-name"), "Draft name");
    await h.user.keyboard("{Escape}");
    expect([open("template-editor"), open("tool-drawer")]).toEqual([false, true]);

    await h.user.click(screen.getByTestId("template-new"));
    expect(screen.getByTestId("template-editor")).toHaveTextContent("Create Template");
    expect(screen.getByTestId("template-name")).toHaveValue("Draft name");
    await h.user.click(screen.getByTestId("template-editor-cancel"));
    await h.user.click(screen.getByTestId("template-new"));
    expect(screen.getByTestId("template-name")).toHaveValue("");
    await h.user.click(screen.getByTestId("template-editor-cancel"));

    // An edit kept by Escape, saved after the template was starred, keeps the star.
    const star = () => row("Code Comment").querySelector('[data-testid="template-favorite"]')!;
    await h.user.click(row("Code Comment").querySelector('[data-testid="template-edit"]')!);
    await h.user.type(screen.getByTestId("template-name"), " v2");
    await h.user.keyboard("{Escape}");
    await h.user.click(star());
    await h.user.click(row("Code Comment").querySelector('[data-testid="template-edit"]')!);
    expect(screen.getByTestId("template-editor")).toHaveTextContent("Edit Template");
    expect(screen.getByTestId("template-name")).toHaveValue("Code Comment v2");
    await h.user.click(screen.getByTestId("template-save"));
    expect(star()).toHaveAttribute("aria-pressed", "true");
    expect(screen.getAllByTestId("template-name-text").map((n) => n.textContent)).toContain(
      "Code Comment v2",
    );
  });

  it("rows take the focus, the arrows move it, Enter uses the template", async () => {
    const h = await renderApp();
    await openTemplates(h);
    row("Email Reply").focus();
    await h.user.keyboard("{ArrowDown}{ArrowDown}");
    expect(document.activeElement).toBe(row("Meeting Notes"));
    await h.user.keyboard("{ArrowUp}{Enter}");
    expect(screen.getByTestId("template-fill")).toHaveTextContent("Describe the bug");
    expect(hides(h)).toBe(0);
  });

  it("a template asking for over a million random digits says so and copies nothing", async () => {
    const h = await renderApp();
    await openTemplates(h);
    h.native.clipboard = { text: "before", concealed: false };
    await h.user.click(screen.getByTestId("template-new"));
    await h.user.type(screen.getByTestId("template-name"), "Huge");
    await h.user.type(screen.getByTestId("template-content"), "{{{{random:1000001}}");
    await h.user.click(screen.getByTestId("template-save"));
    await h.user.click(row("Huge"));
    await h.tick(0);
    expect(screen.getByTestId("template-problem")).toHaveTextContent(
      "Random numbers take at most 1,000,000 digits in one template",
    );
    expect(h.native.clipboard!.text).toBe("before");
  });
});
