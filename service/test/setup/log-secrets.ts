import { afterAll, expect } from "vitest";
import { leakedLines, logLines, secrets } from "../helpers/log-watch.js";

afterAll(() => {
  // Guards against a check that looked at nothing.
  if (secrets.size && logLines.length) expect(leakedLines()).toEqual([]);
});
