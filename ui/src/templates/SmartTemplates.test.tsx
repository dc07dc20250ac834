import { describe, expect, it } from "vitest";
import { act, fireEvent, render, screen } from "@testing-library/react";
import { SmartTemplates } from "./SmartTemplates";
import { TEMPLATES_STORAGE_KEY, type Sources } from "./templates";
import { flushPromises } from "../test/fakeNative";
import { memoryStorage as memory, nativeWithSecret, TOOL_SECRET } from "../test/tools";

const SECRET = TOOL_SECRET;
const memoryStorage = (initial?: string) => memory(TEMPLATES_STORAGE_KEY, initial);
const NOW = new Date("2025-06-01T12:00:00.000Z");
const sources: Sources = { now: () => NOW, uuid: () => "uuid", randomDigit: () => 7 };

function setUp(storage = memoryStorage()) {
  const native = nativeWithSecret();
  const view = render(<SmartTemplates storage={storage} sources={sources} />);
  return { native, storage, view };
}

async function run(fn: () => void) {
  await act(async () => {
    fn();
    await flushPromises(20);
  });
}

const rowNames = () => screen.queryAllByTestId("template-name-text").map((n) => n.textContent);
const row = (name: string) =>
  screen.getAllByTestId("template-row").find((r) => r.textContent?.includes(name))!;
const stored = (s: ReturnType<typeof memoryStorage>) =>
  JSON.parse(s.map.get(TEMPLATES_STORAGE_KEY)!);

/** Creates a template through the editor. */
async function create(name: string, category: string, content: string) {
  await run(() => fireEvent.click(screen.getByTestId("template-new")));
  expect(screen.getByTestId("template-editor")).toHaveTextContent("Create Template");
  fireEvent.change(screen.getByTestId("template-name"), { target: { value: name } });
  fireEvent.change(screen.getByTestId("template-category"), { target: { value: category } });
  fireEvent.change(screen.getByTestId("template-content"), { target: { value: content } });
  await run(() => fireEvent.click(screen.getByTestId("template-save")));
}

describe("SmartTemplates", () => {
  it("first shows the built-ins, stores them, and marks the two favourites", () => {
    const { storage } = setUp();
    expect(rowNames()).toEqual([
      "Email Reply",
      "Bug Report",
      "Meeting Notes",
      "Code Comment",
      "Timestamp Log",
    ]);
    expect(stored(storage)).toHaveLength(5);
    const favourites = screen
      .getAllByTestId("template-favorite")
      .map((b) => b.getAttribute("aria-pressed"));
    expect(favourites).toEqual(["true", "false", "true", "false", "false"]);
  });

  it("copies a template without fields at once, with a check mark, and counts the use", async () => {
    const { native, storage } = setUp();
    await create("Stamp", "Y", "{{date}} #{{random:3}} {{uuid}}");
    expect(rowNames().at(-1)).toBe("Stamp");
    expect(screen.getAllByTestId("template-category-button").map((b) => b.textContent)).toContain(
      "Y",
    );
    await run(() => fireEvent.click(row("Stamp")));
    expect(native.clipboard!.text).toBe("2025-06-01 #777 uuid");
    expect(screen.getByTestId("template-copied")).toBeInTheDocument();
    expect(row("Stamp")).toHaveTextContent(`Used 1x • Last used ${NOW.toLocaleDateString()}`);
    expect(stored(storage).at(-1)).toMatchObject({
      name: "Stamp",
      usageCount: 1,
      lastUsed: NOW.toISOString(),
    });
  });

  it("asks for the fields and fills them in order, values unchanged", async () => {
    const { native } = setUp();
    await create("Twice", "General", "{{input:A}} and {{input:A}}");
    await run(() => fireEvent.click(row("Twice")));
    const fields = screen.getAllByTestId("template-fill-field");
    expect(fields.map((f) => f.getAttribute("placeholder"))).toEqual(["Enter a", "Enter a"]);
    expect(document.activeElement).toBe(fields[0]);
    fireEvent.change(fields[0], { target: { value: "{{date}}" } });
    fireEvent.change(fields[1], { target: { value: "second" } });
    await run(() => fireEvent.click(screen.getByTestId("template-fill-copy")));
    expect(native.clipboard!.text).toBe("{{date}} and second");
    expect(screen.queryByTestId("template-fill")).toBeNull();
  });

  it("Cancel closes the fill-in dialog without copying", async () => {
    const { native } = setUp();
    native.clipboard = { text: "before", concealed: false };
    await run(() => fireEvent.click(row("Timestamp Log")));
    expect(screen.getByTestId("template-fill")).toHaveTextContent("Log message");
    await run(() => fireEvent.click(screen.getByTestId("template-fill-cancel")));
    expect(screen.queryByTestId("template-fill")).toBeNull();
    expect(native.clipboard!.text).toBe("before");
  });

  it("fills {{clipboard}} with the clipboard's text", async () => {
    const { native } = setUp();
    await create("Clip", "General", "[{{clipboard}}]");
    native.clipboard = { text: "copied {{uuid}}", concealed: false };
    await run(() => fireEvent.click(row("Clip")));
    expect(native.clipboard!.text).toBe("[copied {{uuid}}]");
    native.clipboard = null;
    await run(() => fireEvent.click(row("Clip")));
    expect(native.clipboard!.text).toBe("[]");
  });

  it.each([
    ["a secret the detector names", SECRET, false, "GitHub Token"],
    ["a text its owner marked concealed", "hunter2", true, "Secret"],
  ])("puts %s into a template only once confirmed", async (_, text, concealed, type) => {
    const { native } = setUp();
    await create("Clip", "General", "key: {{clipboard}}");
    native.clipboard = { text, concealed };
    await run(() => fireEvent.click(row("Clip")));
    expect(screen.getByTestId("leak-message").textContent).toBe(
      `You're about to paste a ${type} into Clip.`,
    );
    await run(() => fireEvent.click(screen.getByTestId("leak-cancel")));
    expect(native.clipboard!.text).toBe(text);
    expect(row("Clip")).toHaveTextContent("Used 0x");

    await run(() => fireEvent.click(row("Clip")));
    await run(() => fireEvent.click(screen.getByTestId("leak-confirm")));
    expect(native.clipboard!.text).toBe(`key: ${text}`);
    expect(row("Clip")).toHaveTextContent("Used 1x");
  });

  it("keeps an emptied list empty", async () => {
    const { storage, view } = setUp();
    for (let i = 0; i < 5; i++) {
      await run(() => fireEvent.click(screen.getAllByTestId("template-delete")[0]));
    }
    expect(screen.getByTestId("templates-empty")).toHaveTextContent("No templates found");
    expect(stored(storage)).toEqual([]);
    view.unmount();
    setUp(storage);
    expect(screen.getByTestId("templates-empty")).toBeInTheDocument();
  });

  it("lists by search text in name or content, and by category", async () => {
    setUp();
    fireEvent.change(screen.getByTestId("template-search"), { target: { value: "ATTENDEES" } });
    expect(rowNames()).toEqual(["Meeting Notes"]);
    fireEvent.change(screen.getByTestId("template-search"), { target: { value: "" } });
    await run(() =>
      fireEvent.click(
        screen
          .getAllByTestId("template-category-button")
          .find((b) => b.textContent === "Development")!,
      ),
    );
    expect(rowNames()).toEqual(["Bug Report", "Code Comment", "Timestamp Log"]);
  });

  it("edits a template in place under the title it opened with", async () => {
    const { storage } = setUp();
    await run(() => fireEvent.click(screen.getAllByTestId("template-edit")[1]));
    const editor = screen.getByTestId("template-editor");
    fireEvent.change(screen.getByTestId("template-name"), { target: { value: "" } });
    expect(editor).toHaveTextContent("Edit Template");
    await run(() => fireEvent.click(screen.getAllByTestId("template-variable")[6]));
    expect((screen.getByTestId("template-content") as HTMLTextAreaElement).value).toMatch(
      /\{\{clipboard\}\}\{\{uuid\}\}$/,
    );
    await run(() => fireEvent.click(screen.getByTestId("template-save")));
    expect(stored(storage)[1]).toMatchObject({ id: "2", name: "" });
    expect(rowNames()[1]).toBe("");
  });
});
