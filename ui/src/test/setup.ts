import "@testing-library/jest-dom/vitest";
import { afterEach } from "vitest";
import { cleanup, configure } from "@testing-library/react";
import { setTransport } from "../lib/native";

// Drawer panels load on first use, a module import that a busy machine can stretch
// well past the default second of the waits.
configure({ asyncUtilTimeout: 10_000 });

afterEach(() => {
  cleanup();
  setTransport();
  // Suites that read files run without a DOM, and so without local storage.
  if (typeof localStorage !== "undefined") localStorage.clear();
});
