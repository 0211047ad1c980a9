import type { SessionCore } from "../live/session-core.js";
import type { DevFixture } from "../live/wire.js";
import { fixtures, simSpeeds } from "./fixtures/index.js";
import { Simulation } from "./simulator.js";

/** The replay a `dev.simulate` message asks for, or what is wrong with the message. */
export function replayFor(
  live: SessionCore,
  fixture: unknown,
  speed: unknown,
): Simulation | string {
  if (typeof fixture !== "string" || !Object.hasOwn(fixtures, fixture))
    return "dev.simulate: unknown fixture.";
  const pace = speed === undefined ? 1 : speed;
  if (!simSpeeds.some((s) => s === pace)) return "dev.simulate: speed must be 1, 2, 5 or 10.";
  return new Simulation(live, fixtures[fixture as DevFixture], pace as number);
}
