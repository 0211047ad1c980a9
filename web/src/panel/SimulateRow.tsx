// Developer replay, offered when the service says it is a development one.
import { useState } from "react";
import { DEV_FIXTURES, DEV_SPEEDS, type DevFixture, type DevSpeed } from "../live";

export function SimulateRow({ onSimulate }: { onSimulate: (f: DevFixture, s: DevSpeed) => void }) {
  const [fixture, setFixture] = useState<DevFixture>(DEV_FIXTURES[0]);
  const [speed, setSpeed] = useState<DevSpeed>(1);
  return (
    <div className="simulate-row">
      <span className="muted small">Dev · simulate:</span>
      <select
        aria-label="Replay"
        value={fixture}
        onChange={(event) => setFixture(event.target.value as DevFixture)}
      >
        {DEV_FIXTURES.map((value) => (
          <option key={value} value={value}>
            {value.replaceAll("_", " ")}
          </option>
        ))}
      </select>
      <select
        aria-label="Replay speed"
        value={speed}
        onChange={(event) => setSpeed(Number(event.target.value) as DevSpeed)}
      >
        {DEV_SPEEDS.map((value) => (
          <option key={value} value={value}>
            {value}×
          </option>
        ))}
      </select>
      <button type="button" className="button small" onClick={() => onSimulate(fixture, speed)}>
        Play
      </button>
    </div>
  );
}
