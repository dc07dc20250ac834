import { defineConfig, mergeConfig } from "vitest/config";
import base from "./vite.config";

// Render-time figures; kept out of the ordinary test run.
export default mergeConfig(
  base,
  defineConfig({ test: { include: ["src/perf/**/*.perf.tsx"], testTimeout: 120_000 } }),
);
