// Page objects of the drawer's paste queue, templates and workspaces.
import { By } from "selenium-webdriver";
import { Key, MainWindow, tid } from "./pages.mjs";
import { waitFor } from "./wait.mjs";

class Panel extends MainWindow {
  async countOf(testId) {
    return (await this.driver.findElements(By.css(tid(testId)))).length;
  }

  async waitForCountOf(testId, count) {
    await waitFor(async () => (await this.countOf(testId)) === count, {
      message: `${count} × ${testId}`,
    });
  }

  async texts(testId) {
    return this.read(
      "return [...document.querySelectorAll(arguments[0])].map((e) => e.textContent);",
      tid(testId),
    );
  }

  // Types into a field, as a user would after clicking it.
  async typeInto(testId, text) {
    const field = await this.driver.findElement(By.css(tid(testId)));
    await field.click();
    await field.sendKeys(text);
  }
}

export class PasteQueuePanel extends Panel {
  async add() {
    const before = await this.countOf("queue-row");
    await this.click("queue-add");
    await this.waitForCountOf("queue-row", before + 1);
  }

  async pasteNext() {
    await this.pressWith(Key.CONTROL, "v");
  }

  async rows() {
    return this.read(`
      return [...document.querySelectorAll('[data-testid="queue-row"]')].map((row) => ({
        preview: text('[data-testid="queue-row-preview"]', row),
        pasted: row.dataset.pasted === "true",
        current: row.dataset.current === "true",
      }));`);
  }
}

export class TemplatesPanel extends Panel {
  async create({ name, category, content }) {
    await this.click("template-new");
    await this.waitFor("template-editor");
    await this.typeInto("template-name", name);
    if (category !== undefined) {
      const field = await this.driver.findElement(By.css(tid("template-category")));
      await field.clear();
      await field.sendKeys(category);
    }
    await this.typeInto("template-content", content);
    await this.click("template-save");
    await this.waitFor("template-editor", { shown: false });
  }

  async names() {
    return this.texts("template-name-text");
  }

  // Uses a template by a click on its row.
  async use(name) {
    const index = (await this.names()).indexOf(name);
    if (index < 0) throw new Error(`no template named ${name} among ${await this.names()}`);
    await this.clickNth("template-row", index);
  }
}

export class WorkspacesPanel extends Panel {
  async create(name) {
    await this.click("workspace-new");
    await this.typeInto("workspace-form-name", name);
    await this.press(Key.ENTER);
    await waitFor(async () => (await this.textOf("workspace-selected-name")) === name, {
      message: `workspace ${name} to be created and selected`,
    });
  }

  async select(name) {
    const index = (await this.texts("workspace-name")).indexOf(name);
    if (index < 0) throw new Error(`no workspace named ${name}`);
    await this.clickNth("workspace-row", index);
    await this.waitFor("workspace-selected-name");
  }

  async addCurrent() {
    const before = await this.countOf("workspace-item");
    await this.click("workspace-add");
    await this.waitForCountOf("workspace-item", before + 1);
  }

  async items() {
    return this.texts("workspace-item-preview");
  }
}
