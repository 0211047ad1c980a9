import js from "@eslint/js";
import tseslint from "typescript-eslint";

// The service's layers, lowest first. A module may import its own folder and the layers below
// it, never a neighbour on its own layer or anything above. The wire types (live/wire.ts) are
// the protocol's door and open to every layer.
const layers = [
  ["db", "http", "data-dir.ts", "version.ts"],
  ["answers", "documents", "jobs", "releases", "sessions"],
  ["auth"],
  ["speech"],
  ["live"],
  ["mock", "sim"],
  ["context.ts"],
  ["routes"],
  ["app.ts"],
  ["cli"],
  ["main.ts"],
];

const escape = (s) => s.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");
// An import of `name` (a folder or a file of src/) from anywhere below src/.
const importOf = (name) =>
  name.endsWith(".ts")
    ? `^(\\./|(\\.\\./)+)${escape(name.replace(/\.ts$/, ".js"))}$`
    : `^(\\./|(\\.\\./)+)${escape(name)}/${name === "live" ? "(?!wire\\.js$)" : ""}`;

const layering = layers.flatMap((layer, rank) =>
  layer.map((name) => {
    const above = layers
      .slice(rank)
      .flat()
      .filter((other) => other !== name);
    return {
      files: [name.endsWith(".ts") ? `src/${name}` : `src/${name}/**/*.ts`],
      rules: {
        "no-restricted-imports": [
          "error",
          {
            patterns: above.map((other) => ({
              regex: importOf(other),
              message: `${name} may not import ${other}: imports run down the layers, never sideways or up (eslint.config.js).`,
            })),
          },
        ],
      },
    };
  }),
);

export default tseslint.config(
  { ignores: ["dist", "node_modules"] },
  js.configs.recommended,
  ...tseslint.configs.recommended,
  {
    rules: {
      "@typescript-eslint/no-explicit-any": "error",
      "@typescript-eslint/no-unused-vars": [
        "error",
        { argsIgnorePattern: "^_", varsIgnorePattern: "^_" },
      ],
    },
  },
  ...layering,
);
