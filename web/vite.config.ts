import { resolve } from "node:path";
import react from "@vitejs/plugin-react";
import { defineConfig } from "vite";
import { buildDefines } from "./build-settings.ts";

export default defineConfig({
  plugins: [react()],
  define: buildDefines(),
  base: "./",
  build: {
    outDir: "dist",
    emptyOutDir: true,
    assetsDir: "assets",
    rollupOptions: {
      input: {
        index: resolve(import.meta.dirname, "index.html"),
        overlay: resolve(import.meta.dirname, "overlay.html"),
      },
    },
  },
  server: { host: "127.0.0.1", port: 5173, strictPort: true },
  // Pre-bundle every dependency up front: discovering one mid-session makes the dev server reload
  // the page with a second copy of React.
  optimizeDeps: {
    entries: ["index.html", "overlay.html", "tests/e2e/pages/*.html"],
    include: [
      "react",
      "react-dom",
      "react-dom/client",
      "@radix-ui/react-dialog",
      "@radix-ui/react-dropdown-menu",
      "@radix-ui/react-popover",
      "@radix-ui/react-slider",
      "@radix-ui/react-switch",
      "@radix-ui/react-tabs",
      "@radix-ui/react-tooltip",
      "qrcode",
    ],
  },
});
