// The microphone and interviewer chips: state word and, while hearing or quiet, three bars.
import { memo } from "react";
import { chipBars, CHIP_LABELS, CHIP_WORDS } from "../capture/levels";
import type { MeterChip } from "../capture/useMeterChips";

function Chip({ chip }: { chip: MeterChip }) {
  const showBars = chip.state === "hearing" || chip.state === "quiet";
  const label = `${CHIP_LABELS[chip.channel]} ${CHIP_WORDS[chip.state]}`;
  return (
    <span
      className={`meter-chip ${chip.state}`}
      title={chip.advice ?? undefined}
      data-channel={chip.channel}
    >
      <span>{label}</span>
      {showBars && (
        <span className="chip-bars" aria-hidden="true">
          {chipBars(chip.level).map((lit, i) => (
            <span key={i} className={lit ? "chip-bar lit" : "chip-bar"} />
          ))}
        </span>
      )}
    </span>
  );
}

export const MeterChips = memo(function MeterChips({
  chips,
}: {
  chips: { mic: MeterChip; system: MeterChip };
}) {
  return (
    <span className="meter-chips" role="group" aria-label="Audio levels">
      <Chip chip={chips.mic} />
      <Chip chip={chips.system} />
    </span>
  );
});
