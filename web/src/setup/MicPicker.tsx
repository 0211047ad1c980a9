// The microphone choice: the system default, every microphone, and a remembered one that is
// not connected now.
import type { AudioDevice } from "../capture/types";
import { ChoiceTile } from "./ChoiceTile";
import { FormMessage } from "../ui/FormMessage";

export const NO_MIC_TEXT =
  "No microphone found. Plug one in, or allow desktop apps to use the microphone in Windows Settings → Privacy & security → Microphone. Mirel looks again every few seconds.";

export function MicPicker(props: {
  mics: readonly AudioDevice[];
  loaded: boolean;
  listError: string | null;
  value: string;
  onChange: (id: string) => void;
}) {
  const { mics, loaded, listError, value, onChange } = props;
  const defaultMic = mics.find((mic) => mic.isDefault);
  const saved = value !== "" && !mics.some((mic) => mic.id === value);
  return (
    <fieldset className="choice-group">
      <legend>Your microphone</legend>
      <FormMessage error={listError} />
      {loaded && mics.length === 0 && !listError && <p className="muted small">{NO_MIC_TEXT}</p>}
      <div className="choice-list">
        <ChoiceTile
          name="mic"
          checked={value === ""}
          onSelect={() => onChange("")}
          title="System default"
          detail={defaultMic?.name ?? "Whichever microphone Windows uses"}
        />
        {saved && (
          <ChoiceTile
            name="mic"
            checked
            onSelect={() => onChange(value)}
            title="Saved microphone"
            detail="Not connected: Mirel uses the default"
          />
        )}
        {mics.map((mic) => (
          <ChoiceTile
            key={mic.id}
            name="mic"
            checked={value === mic.id}
            onSelect={() => onChange(mic.id)}
            title={mic.name}
            detail={mic.isDefault ? "Windows' default" : "Microphone"}
          />
        ))}
      </div>
    </fieldset>
  );
}
