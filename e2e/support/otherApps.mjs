// Other applications on the app's display: a small X client with the
// WM_CLASS asked for (the project's quillory_x_client), which the window
// manager can bring to the front, and a GTK window with a text view
// (quillory_text_view_client), which a paste lands in.
import { existsSync } from "node:fs";
import path from "node:path";
import { APP_BINARY } from "./app.mjs";
import { waitFor } from "./wait.mjs";

const SUPPORT = path.join(path.dirname(APP_BINARY), "tests", "support");
export const X_CLIENT = process.env.QUILLORY_X_CLIENT ?? path.join(SUPPORT, "quillory_x_client");
export const TEXT_VIEW_CLIENT = path.join(SUPPORT, "quillory_text_view_client");

function startWindow(app, binary, args, label) {
  if (!existsSync(binary))
    throw new Error(`${binary} is missing: build the ${path.basename(binary)} target`);
  const child = app.group.spawn(binary, args, { env: app.env, stdio: ["pipe", "pipe", "pipe"] });
  const lines = () => child.output.split("\n");
  return waitFor(() => child.output.match(/^window (\d+)$/m)?.[1], {
    message: `the ${label} window to be mapped`,
  }).then((windowId) => ({
    windowId,
    child,
    lines,
    // Brings it to the front with the focus, as a click on it would.
    async activate() {
      await app.x("xdotool", "windowactivate", "--sync", windowId);
      await waitFor(async () => (await app.x("xdotool", "getactivewindow")) === windowId, {
        message: `the ${label} window to have the focus`,
      });
    },
    // Ends when its standard input closes.
    async stop() {
      child.stdin.end();
      await child.exited;
    },
  }));
}

const MODIFIER_KEY = /(^|\+)(Control|Shift|Alt|Super|Meta)_[LR]$|ISO_Level3_Shift$/;

// `keys`: the window takes key presses; keysReceived() lists those that are
// not a modifier alone, with the modifiers held ("ctrl+shift+v").
export async function startOtherApp(app, appClass, { keys = false } = {}) {
  const args = ["--class", appClass, ...(keys ? ["--keys"] : [])];
  const other = await startWindow(app, X_CLIENT, args, appClass);
  other.keysReceived = () =>
    other
      .lines()
      .filter((line) => line.startsWith("key "))
      .map((line) => line.slice(4))
      .filter((key) => !MODIFIER_KEY.test(key));
  return other;
}

// A GTK text view of the WM_CLASS asked for; text() is its buffer, read back
// after each change, and changes() each change with its CLOCK_MONOTONIC time
// in microseconds.
export async function startTextView(app, appClass = "Gedit") {
  const view = await startWindow(app, TEXT_VIEW_CLIENT, ["--class", appClass], appClass);
  view.changes = () =>
    view
      .lines()
      .map((line) => line.match(/^text (\d+) (.*)$/))
      .filter(Boolean)
      .map(([, at, text]) => ({ at: Number(at), text: JSON.parse(text) }));
  view.text = () => view.changes().at(-1)?.text ?? "";
  view.waitForText = (text, { timeout = 10_000 } = {}) =>
    waitFor(() => view.text() === text, {
      timeout,
      message: `the ${appClass} text view to hold ${JSON.stringify(text)}`,
    });
  // Empties the buffer; the next change is the next paste.
  view.clear = async () => {
    const before = view.lines().filter((line) => line === "cleared").length;
    view.child.stdin.write("clear\n");
    await waitFor(() => view.lines().filter((line) => line === "cleared").length > before, {
      message: "the text view to be emptied",
    });
    view.child.output = "";
  };
  return view;
}
