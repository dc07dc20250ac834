import { describe, expect, it } from "vitest";
import { act, fireEvent, render, screen } from "@testing-library/react";
import { Workspaces } from "./Workspaces";
import { WORKSPACES_STORAGE_KEY } from "./workspaces";
import { flushPromises, type FakeNative } from "../test/fakeNative";
import {
  memoryStorage as memory,
  nativeWithSecret,
  TOOL_SECRET,
  TOOL_SECRET_MASKED,
} from "../test/tools";

const SECRET = TOOL_SECRET;
const memoryStorage = (initial?: string) => memory(WORKSPACES_STORAGE_KEY, initial);

function setUp(storage = memoryStorage()) {
  const native = nativeWithSecret();
  const view = render(<Workspaces storage={storage} />);
  return { native, storage, view };
}

async function run(fn: () => void) {
  await act(async () => {
    fn();
    await flushPromises(20);
  });
}

async function createWorkspace(name: string) {
  await run(() => fireEvent.click(screen.getByTestId("workspace-new")));
  fireEvent.change(screen.getByTestId("workspace-form-name"), { target: { value: name } });
  await run(() => fireEvent.keyDown(screen.getByTestId("workspace-form-name"), { key: "Enter" }));
}

async function addFromClipboard(native: FakeNative, text: string) {
  native.clipboard = { text, concealed: false };
  await run(() => fireEvent.click(screen.getByTestId("workspace-add")));
}

const previews = () => screen.queryAllByTestId("workspace-item-preview").map((p) => p.textContent);
const stored = (s: ReturnType<typeof memoryStorage>) =>
  JSON.parse(s.map.get(WORKSPACES_STORAGE_KEY)!);

describe("Workspaces", () => {
  it("creates, selects and fills a workspace, and finds it again when shown anew", async () => {
    const { native, storage, view } = setUp();
    expect(screen.getByTestId("workspaces-empty")).toHaveTextContent("No workspaces yet");
    await createWorkspace("   ");
    expect(screen.queryAllByTestId("workspace-row")).toHaveLength(0);
    fireEvent.change(screen.getByTestId("workspace-form-name"), {
      target: { value: "  Project " },
    });
    await run(() => fireEvent.click(screen.getByTestId("workspace-form-create")));
    expect(screen.getByTestId("workspace-selected-name")).toHaveTextContent("Project");
    expect(stored(storage)[0]).toMatchObject({ name: "Project", icon: "folder", color: "#6366f1" });

    await addFromClipboard(native, "first");
    await addFromClipboard(native, "second");
    await addFromClipboard(native, "second");
    await addFromClipboard(native, "");
    expect(previews()).toEqual(["second", "second", "first"]);
    expect(screen.getByTestId("workspace-count")).toHaveTextContent("3 items");

    view.unmount();
    setUp(storage);
    expect(screen.getByTestId("workspace-none-selected")).toHaveTextContent("Select a workspace");
    await run(() => fireEvent.click(screen.getByTestId("workspace-row")));
    expect(previews()).toEqual(["second", "second", "first"]);
  });

  it("copies an item back with a check mark, and removes one", async () => {
    const { native } = setUp();
    await createWorkspace("W");
    await addFromClipboard(native, "saved");
    native.clipboard = { text: "other", concealed: false };
    await run(() => fireEvent.click(screen.getByTestId("workspace-item-copy")));
    expect(native.clipboard!.text).toBe("saved");
    expect(
      screen.getByTestId("workspace-item-copy").querySelector(".text-green-500"),
    ).not.toBeNull();
    await run(() => fireEvent.click(screen.getByTestId("workspace-item-remove")));
    expect(screen.getByTestId("workspace-items-empty")).toHaveTextContent(
      'Copy something and click"Add Current" to save here',
    );
  });

  it("saves a secret only once confirmed, and shows it masked", async () => {
    const { native, storage } = setUp();
    await createWorkspace("Keys");
    await addFromClipboard(native, SECRET);
    expect(screen.getByTestId("workspace-secret-message")).toHaveTextContent("GitHub Token");
    await run(() => fireEvent.click(screen.getByTestId("workspace-secret-cancel")));
    expect(previews()).toEqual([]);
    expect(JSON.stringify(stored(storage))).not.toContain(SECRET);

    await run(() => fireEvent.click(screen.getByTestId("workspace-add")));
    await run(() => fireEvent.click(screen.getByTestId("workspace-secret-confirm")));
    expect(previews()).toEqual([TOOL_SECRET_MASKED]);
    expect(document.body.innerHTML).not.toContain(SECRET);
    expect(stored(storage)[0].entries[0]).toMatchObject({ content: SECRET, isSecret: true });
  });

  it("renames inline; an empty name keeps the old one; deleting the selected one clears the selection", async () => {
    setUp();
    await createWorkspace("Old");
    const rename = async (text: string) => {
      await run(() => fireEvent.click(screen.getByTestId("workspace-rename")));
      fireEvent.change(screen.getByTestId("workspace-rename-input"), { target: { value: text } });
      await run(() =>
        fireEvent.keyDown(screen.getByTestId("workspace-rename-input"), { key: "Enter" }),
      );
    };
    await rename("  ");
    expect(screen.getByTestId("workspace-name")).toHaveTextContent("Old");
    await rename(" New ");
    expect(screen.getByTestId("workspace-name").textContent).toBe("New");
    await run(() => fireEvent.click(screen.getByTestId("workspace-delete")));
    expect(screen.getByTestId("workspace-none-selected")).toBeInTheDocument();
  });

  it.each([
    ["text that is not JSON", "{not json"],
    ["JSON that is not a list", '{"a": 1}'],
  ])("keeps %s aside under a key of its own, says so, and only then writes", (_name, text) => {
    const { storage } = setUp(memoryStorage(text));
    expect(storage.map.get(`${WORKSPACES_STORAGE_KEY}.unreadable`)).toBe(text);
    expect(stored(storage)).toEqual([]);
    expect(screen.getByTestId("workspaces-storage-problem")).toHaveTextContent(
      'Stored workspaces could not be read: the text is kept under "quillory-workspaces.unreadable"',
    );
  });

  it("writes nothing over unreadable text that could not be kept aside", async () => {
    const storage = memoryStorage("{not json");
    storage.setItem = () => {
      throw new DOMException("full", "QuotaExceededError");
    };
    setUp(storage);
    await createWorkspace("New");
    expect(storage.map.get(WORKSPACES_STORAGE_KEY)).toBe("{not json");
    expect(screen.getByTestId("workspaces-storage-problem")).toHaveTextContent(
      "Stored workspaces could not be read, nor kept aside",
    );
    expect(screen.getByTestId("workspace-name")).toHaveTextContent("New");
  });

  it("tells of a write that storage refuses, keeps what the panel holds, and saves once it can", async () => {
    // A storage with a quota, as the web view's is: a large text does not fit.
    const storage = memoryStorage();
    const setItem = storage.setItem;
    storage.setItem = (key, value) => {
      if (value.length > 1000) throw new DOMException("quota", "QuotaExceededError");
      setItem(key, value);
    };
    const { native, view } = setUp(storage);
    await createWorkspace("Launch plan");
    await addFromClipboard(native, "small");
    await addFromClipboard(native, "x".repeat(5000));
    expect(screen.getByTestId("workspaces-storage-problem")).toHaveTextContent(
      "Workspace not saved: storage is full",
    );
    expect(previews()).toHaveLength(2);
    expect(stored(storage)[0].entries).toHaveLength(1);

    // Shown again, the panel still holds both.
    view.unmount();
    setUp(storage);
    await run(() => fireEvent.click(screen.getByTestId("workspace-row")));
    expect(previews()).toHaveLength(2);

    // Removing the large text makes the list fit: saved, and the message goes.
    await run(() => fireEvent.click(screen.getAllByTestId("workspace-item-remove")[0]));
    expect(screen.queryByTestId("workspaces-storage-problem")).toBeNull();
    expect(stored(storage)[0].entries).toHaveLength(1);
  });

  it("selects rows from the keyboard: Tab to a row, arrows between rows, Enter to choose", async () => {
    setUp();
    await createWorkspace("One");
    await createWorkspace("Two");
    const [first, second] = screen.getAllByTestId("workspace-row");
    expect(first).toHaveAttribute("tabindex", "0");
    first.focus();
    fireEvent.keyDown(first, { key: "ArrowDown" });
    expect(document.activeElement).toBe(second);
    fireEvent.keyDown(second, { key: "ArrowUp" });
    expect(document.activeElement).toBe(first);
    await run(() => fireEvent.keyDown(first, { key: "Enter" }));
    expect(screen.getByTestId("workspace-selected-name")).toHaveTextContent("One");
    expect(first).toHaveAttribute("aria-current", "true");
  });
});
