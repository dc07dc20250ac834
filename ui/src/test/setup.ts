import "@testing-library/jest-dom/vitest";
import { afterEach } from "vitest";
import { cleanup } from "@testing-library/react";
import { setTransport } from "../lib/native";

afterEach(() => {
  cleanup();
  setTransport();
  // Suites that read files run without a DOM, and so without local storage.
  if (typeof localStorage !== "undefined") localStorage.clear();
});
