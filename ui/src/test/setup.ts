import "@testing-library/jest-dom/vitest";
import { afterEach } from "vitest";
import { cleanup } from "@testing-library/react";
import { setTransport } from "../lib/native";

afterEach(() => {
  cleanup();
  setTransport();
  localStorage.clear();
});
