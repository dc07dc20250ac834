import { defineConfig, mergeConfig } from "vitest/config";
import base from "./vite.config";

// Timings of the developer tools on large input; kept out of the ordinary test run.
export default mergeConfig(
  base,
  defineConfig({
    test: { environment: "node", benchmark: { include: ["bench/**/*.bench.ts"] } },
  }),
);
