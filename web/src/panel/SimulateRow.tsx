// Developer replay, offered while the speech provider is the local mock.
import { useState } from "react";
import { DEV_FIXTURES, DEV_SPEEDS, type DevFixture, type DevSpeed } from "../live";

export function SimulateRow({ onSimulate }: { onSimulate: (f: DevFixture, s: DevSpeed) => void }) {
  const [speed, setSpeed] = useState<DevSpeed>(1);
  return (
    <div className="simulate-row">
      <span className="muted small">Dev · simulate:</span>
      {DEV_FIXTURES.map((fixture) => (
        <button
          key={fixture}
          type="button"
          className="button small"
          onClick={() => onSimulate(fixture, speed)}
        >
          {fixture.replaceAll("_", " ")}
        </button>
      ))}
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
    </div>
  );
}
