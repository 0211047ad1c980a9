// The wire protocol is checked with the page's rules, and imports nothing: the page and the
// service both build from it, each with its own packages.
import page from "../web/eslint.config.js";

export default [
  ...page,
  {
    files: ["**/*.ts"],
    rules: {
      "no-restricted-imports": [
        "error",
        { patterns: [{ regex: ".", message: "protocol/ imports nothing." }] },
      ],
    },
  },
];
