/// <reference types="vitest/config" />
import { defineConfig } from "vite";
import react from "@vitejs/plugin-react";
import tailwindcss from "@tailwindcss/vite";
import { readFileSync } from "node:fs";

// The version is set once, in CMake's project(): the About page shows it.
function projectVersion(): string {
  const cmake = readFileSync(new URL("../CMakeLists.txt", import.meta.url), "utf8");
  const version = /^project\(quillory VERSION ([0-9]+\.[0-9]+\.[0-9]+)/m.exec(cmake)?.[1];
  if (!version) throw new Error("CMakeLists.txt names no project version");
  return version;
}

// The app serves the build from its own URI scheme, so every asset URL must be
// relative; the window's CSP refuses inline scripts, so no module preload polyfill.
export default defineConfig({
  base: "./",
  plugins: [react(), tailwindcss()],
  define: { __QUILLORY_VERSION__: JSON.stringify(projectVersion()) },
  build: {
    outDir: "dist",
    emptyOutDir: true,
    modulePreload: { polyfill: false },
    assetsInlineLimit: 0,
    sourcemap: false,
  },
  test: {
    environment: "jsdom",
    setupFiles: ["./src/test/setup.ts"],
    css: false,
    restoreMocks: true,
  },
});
