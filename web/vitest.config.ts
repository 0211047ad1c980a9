import react from "@vitejs/plugin-react";
import { defineConfig } from "vitest/config";
import { buildDefines } from "./build-settings.ts";

export default defineConfig({
  plugins: [react()],
  define: buildDefines({}),
  test: {
    environment: "jsdom",
    include: ["src/**/*.test.{ts,tsx}"],
    setupFiles: ["src/test-setup.ts"],
    // Budgets for a cold, loaded machine; a test that passes ends long before them.
    testTimeout: 30_000,
    hookTimeout: 30_000,
  },
});
