// The model-server stand-in on the one loopback port the app talks to, and a
// stopped model server that no other program can replace meanwhile.
import { createServer } from "node:net";
import { after, before } from "node:test";
import { startModelServer } from "../../tests/support/model-server.mjs";
import { launchApp } from "./app.mjs";
import { waitFor } from "./wait.mjs";

export const MODEL_PORT = 11434;

// Another test run on this machine may hold the port for a moment; wait for it.
export function startStandIn() {
  return waitFor(() => startModelServer({ port: MODEL_PORT }).catch(() => null), {
    timeout: 30_000,
    message: `port ${MODEL_PORT} to be free for the model-server stand-in`,
  });
}

// Stops the stand-in and keeps its port shut: every connection is dropped at
// once, as with no server there, and no other program's stand-in can answer
// in its place. Resolves to the holder, whose close() frees the port.
export async function stopAndHoldPort(server) {
  await server.stop();
  const holder = createServer((socket) => socket.destroy());
  await new Promise((resolve, reject) => {
    holder.once("error", (error) =>
      reject(new Error(`port ${MODEL_PORT} was taken as the stand-in stopped: ${error.message}`)),
    );
    holder.listen(MODEL_PORT, "127.0.0.1", resolve);
  });
  return { close: () => new Promise((resolve) => holder.close(() => resolve())) };
}

// The suite's stand-in and app, started before its tests and stopped after
// them. Read `.app` and `.server` inside a test.
export function appWithStandIn() {
  const session = { app: null, server: null };
  before(async () => {
    session.server = await startStandIn();
    session.app = await launchApp();
  });
  after(async () => {
    await session.app?.stop();
    await session.server?.stop();
  });
  return session;
}
