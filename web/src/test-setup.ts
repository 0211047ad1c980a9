import "@testing-library/jest-dom/vitest";
import { configure } from "@testing-library/react";

// findBy… and waitFor end as soon as their condition holds; the default second is too short for
// a cold, loaded machine rendering a whole screen in jsdom.
configure({ asyncUtilTimeout: 10_000 });
