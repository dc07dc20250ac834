// Stories that need a piece of the desktop shell which may not be built yet
// are reported as todo, with the reason, instead of failing; once the piece
// is there they run as ordinary tests.
import { existsSync } from "node:fs";
import { test } from "node:test";
import { X_CLIENT } from "./otherApps.mjs";

// The reason a shell service is missing from the running app, or null.
export async function missingService(app, command) {
  const answer = await app.bridge({ cmd: command, args: {} });
  return !answer.ok && answer.error === `Command ${command} not found`
    ? `waiting on the shell service ${command}`
    : null;
}

export function missingXClient() {
  return existsSync(X_CLIENT) ? null : `waiting on the test program ${X_CLIENT}`;
}

// A test that runs only when `reasons()` gives no reason; otherwise a todo.
export function storyNeeding(reasons) {
  const first = () => reasons().find(Boolean) ?? null;
  const story = (name, body) =>
    test(name, async (t) => {
      const reason = first();
      if (reason) {
        t.todo(reason);
        return;
      }
      await body(t);
    });
  // For before/after hooks: runs the body only when nothing is missing.
  story.when =
    (body) =>
    async (...args) => {
      if (!first()) await body(...args);
    };
  return story;
}
