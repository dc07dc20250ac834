import { describe, expect, it } from "vitest";
import { act, fireEvent, render, screen } from "@testing-library/react";
import { SmartTemplates } from "./SmartTemplates";
import { TEMPLATES_STORAGE_KEY } from "./templates";
import { flushPromises } from "../test/fakeNative";
import { memoryStorage, nativeWithSecret } from "../test/tools";

const names = () => screen.queryAllByTestId("template-name-text").map((n) => n.textContent);

describe("templates in a storage that fails", () => {
  it("keeps unreadable stored text aside and says so; the built-ins are shown", () => {
    nativeWithSecret();
    const storage = memoryStorage(TEMPLATES_STORAGE_KEY, "[{broken");
    render(<SmartTemplates storage={storage} />);
    expect(storage.map.get(`${TEMPLATES_STORAGE_KEY}.unreadable`)).toBe("[{broken");
    expect(screen.getByTestId("templates-storage-problem")).toHaveTextContent(
      'Stored templates could not be read: the text is kept under "quillory-templates.unreadable"',
    );
    expect(names().length).toBeGreaterThan(0);
  });

  it("tells of a refused write and keeps the list it holds, also when shown again", async () => {
    nativeWithSecret();
    const storage = memoryStorage();
    const view = render(<SmartTemplates storage={storage} />);
    const before = names();
    storage.setItem = () => {
      throw new DOMException("quota", "QuotaExceededError");
    };
    await act(async () => {
      fireEvent.click(screen.getAllByTestId("template-delete")[0]);
      await flushPromises(10);
    });
    expect(screen.getByTestId("templates-storage-problem")).toHaveTextContent(
      "Template not saved: storage is full",
    );
    view.unmount();
    render(<SmartTemplates storage={storage} />);
    expect(names()).toEqual(before.slice(1));
  });
});
