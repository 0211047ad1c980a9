// One choice in a group of tiles: a radio input with a title, a detail line and extras.
import type { ReactNode } from "react";

export function ChoiceTile(props: {
  name: string;
  checked: boolean;
  onSelect: () => void;
  title: string;
  detail?: ReactNode;
  leading?: ReactNode;
  trailing?: ReactNode;
}) {
  const { name, checked, onSelect, title, detail, leading, trailing } = props;
  return (
    <label className={checked ? "choice-tile checked" : "choice-tile"}>
      <input type="radio" name={name} checked={checked} onChange={onSelect} />
      {leading}
      <span className="choice-text">
        <span className="choice-title">{title}</span>
        {detail && <span className="choice-detail">{detail}</span>}
      </span>
      {trailing}
    </label>
  );
}
