// Filling the app's history as another application would, for the benchmarks
// that measure what the history costs.
import { copyText } from "../../e2e/support/clipboard.mjs";
import { waitFor } from "../../e2e/support/wait.mjs";

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

/** Waits until `count()` has stopped changing for a second; returns it. */
export async function settledCount(count) {
  let last = await count();
  let since = Date.now();
  await waitFor(
    async () => {
      const now = await count();
      if (now !== last) {
        last = now;
        since = Date.now();
      }
      return Date.now() - since >= 1000;
    },
    { timeout: 30_000, interval: 100, message: "the history to settle" },
  );
  return last;
}

/**
 * Copies the texts 100 ms apart with xclip, without asking the page after each
 * (every WebDriver script leaves garbage in the web process, which would count
 * as the history's memory); then makes up for any copy replaced before the app
 * read it (this happens to every clipboard manager on a busy machine) by
 * further texts, and waits for the last one to land. `window` is the app's
 * MainWindow.
 */
export async function fillHistory(app, window, texts) {
  const pending = [...texts];
  let extra = 0;
  let count = await window.count();
  while (pending.length > 0) {
    for (const text of pending.splice(0)) {
      await copyText(app, text);
      await sleep(100);
    }
    const before = count;
    count = await settledCount(() => window.count());
    if (count === before)
      throw new Error(`the history took none of the copies (it holds ${count})`);
    for (let i = count; i < texts.length; i++) pending.push(`${texts[i]} (again ${++extra})`);
  }
}
