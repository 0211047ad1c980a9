import js from "@eslint/js";
import reactHooks from "eslint-plugin-react-hooks";
import tseslint from "typescript-eslint";

// The page's folders under src/, lowest first. A folder imports only from the folders before it
// (and from ../protocol); nothing imports the entry files (App, main, overlay). Tests may put
// layers together, so they are left out.
const LAYERS = [
  "bridge", // the host: invoke, channels, events, settings, the browser stand-in
  "api", // the service's HTTP API
  "ui", // generic widgets and hooks
  "live", // the live session: socket, state, reducers
  "capture", // audio capture for a session and the audio test
  "answer", // the answer card
  "desktop", // desktop facilities: updates, window, privacy, shortcuts
  "shell", // the app frame: screens, user, header, desktop integration
  "screenshot", // region selection and screenshot answers
  "setup", // the new-session steps
  "screens", // the screens outside a session
  "panel", // the live screen
];
// Where React views may not appear at all, and where hooks may but views may not.
const NO_REACT = ["bridge", "api"];
const NO_VIEWS = ["live", "capture"];

const importOf = (folder) => `^(\\.\\./)+${folder}(/|$)`;
const viewPackages = ["react-dom", "react-dom/*", "@radix-ui/*"];

function layerRules(folder, index) {
  const above = LAYERS.slice(index + 1);
  const packages = NO_REACT.includes(folder)
    ? ["react", ...viewPackages]
    : NO_VIEWS.includes(folder)
      ? viewPackages
      : [];
  return {
    files: [`src/${folder}/**/*.{ts,tsx}`],
    ignores: ["src/**/*.test.{ts,tsx}"],
    rules: {
      "no-restricted-imports": [
        "error",
        {
          patterns: [
            ...above.map((target) => ({
              regex: importOf(target),
              message: `${folder}/ sits below ${target}/ in the page's layers (eslint.config.js).`,
            })),
            {
              regex: importOf("(App|main|overlay)"),
              message: "The entry files are the top; nothing imports them.",
            },
            ...(packages.length
              ? [{ group: packages, message: `${folder}/ holds no React views.` }]
              : []),
          ],
        },
      ],
    },
  };
}

export default tseslint.config(
  { ignores: ["dist", "node_modules", "test-results", "playwright-report"] },
  js.configs.recommended,
  ...tseslint.configs.recommended,
  {
    plugins: { "react-hooks": reactHooks },
    rules: {
      ...reactHooks.configs.recommended.rules,
      "@typescript-eslint/no-explicit-any": "error",
      "@typescript-eslint/no-unused-vars": [
        "error",
        { argsIgnorePattern: "^_", varsIgnorePattern: "^_" },
      ],
    },
  },
  ...LAYERS.map(layerRules),
);
