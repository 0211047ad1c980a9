import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { KEYS, browserHost, settings } from "../bridge";
import type { AudioApp, AudioDevice } from "../capture/types";
import { AudioStep } from "./AudioStep";
import { NO_MIC_TEXT } from "./MicPicker";
import { useAudioCatalog } from "./useAudioCatalog";
import { useAudioChoice } from "./useAudioChoice";

const MIC: AudioDevice = { id: "usb", name: "USB Mic", isDefault: true, isCommunications: true };
const SPEAKERS: AudioDevice = {
  id: "spk",
  name: "Speakers",
  isDefault: true,
  isCommunications: true,
};
const ZOOM: AudioApp = { pid: 100, exe: "zoom", name: "Zoom", active: true };
const CHROME: AudioApp = { pid: 200, exe: "chrome", name: "Google Chrome", active: false };

function scriptHost(lists: { mics?: AudioDevice[] | string; apps?: AudioApp[] }) {
  const host = browserHost();
  host.handle("list_audio_devices", () => {
    if (typeof lists.mics === "string") throw lists.mics;
    return lists.mics ?? [MIC];
  });
  host.handle("list_output_devices", () => [SPEAKERS]);
  host.handle("list_audio_apps", () => lists.apps ?? []);
  host.handle("audio_levels", () => ({
    apps: [],
    outputs: [],
    default_output: 0,
    communications: 0,
  }));
  host.handle("app_icon", () => null);
  return lists;
}

function Harness() {
  const choice = useAudioChoice();
  const catalog = useAudioCatalog({ pollLevels: false, onAppList: choice.onAppList });
  return (
    <AudioStep sessionType="interview" systemAudioSupported catalog={catalog} choice={choice} />
  );
}

const radio = (name: RegExp) => screen.getByRole("radio", { name });

describe("the audio step", () => {
  beforeEach(() => {
    localStorage.clear();
    vi.spyOn(console, "warn").mockImplementation(() => undefined);
  });
  afterEach(() => {
    cleanup();
    vi.useRealTimers();
    vi.restoreAllMocks();
  });

  it("takes the active meeting app until the user picks, then keeps the pick on refresh", async () => {
    scriptHost({ apps: [CHROME, ZOOM] });
    render(<Harness />);
    expect(await screen.findByRole("radio", { name: /^Zoom/ })).toBeChecked();
    fireEvent.click(radio(/^Default output/));
    expect(settings.getItem(KEYS.outputSource)).toBe("out:default");
    await act(async () => {
      window.dispatchEvent(new Event("focus"));
    });
    expect(radio(/^Default output/)).toBeChecked();
    expect(radio(/^Zoom/)).not.toBeChecked();
  });

  it("shows a remembered microphone that is not connected as the saved one", async () => {
    settings.setItem(KEYS.micDeviceId, "gone");
    scriptHost({});
    render(<Harness />);
    const usb = await screen.findByRole("radio", { name: /^USB Mic/ });
    expect(radio(/^Saved microphone/)).toBeChecked();
    fireEvent.click(usb);
    expect(screen.queryByRole("radio", { name: /^Saved microphone/ })).not.toBeInTheDocument();
    expect(settings.getItem(KEYS.micDeviceId)).toBe("usb");
  });

  it("looks for microphones again every 3 s while there are none", async () => {
    vi.useFakeTimers();
    const lists = scriptHost({ mics: [] });
    render(<Harness />);
    await act(() => vi.advanceTimersByTimeAsync(0));
    expect(screen.getByText(NO_MIC_TEXT)).toBeInTheDocument();
    lists.mics = [MIC];
    await act(() => vi.advanceTimersByTimeAsync(3_000));
    expect(screen.queryByText(NO_MIC_TEXT)).not.toBeInTheDocument();
    expect(radio(/^USB Mic/)).toBeInTheDocument();
  });

  it.each([
    "Couldn't list audio devices: Connection refused (0x8889FFFF)",
    "Microphone: Access is denied. (0x80070005)",
    "PulseAudio went away",
  ])(
    "a failed microphone listing (%s) reads the fixed sentence until a listing works",
    async (raw) => {
      const lists = scriptHost({ mics: raw });
      render(<Harness />);
      expect(await screen.findByRole("alert")).toHaveTextContent(
        /^Couldn't read your audio devices\. Come back to this screen, or restart Mirel\.$/,
      );
      lists.mics = [MIC];
      await act(async () => {
        window.dispatchEvent(new Event("focus"));
      });
      expect(screen.queryByRole("alert")).toBeNull();
    },
  );

  it("shows the consent note on one visit only, and not after Don't show again", async () => {
    scriptHost({});
    const first = render(<Harness />);
    const note = await screen.findByRole("note");
    expect(note).toHaveTextContent(
      "Make sure the people on the call are okay with Mirel transcribing it.",
    );
    expect(settings.getItem(KEYS.callConsentNote)).toBe("seen");
    fireEvent.click(within(note).getByRole("button", { name: "Don't show again" }));
    expect(settings.getItem(KEYS.callConsentNote)).toBe("dismissed");
    first.unmount();
    render(<Harness />);
    await screen.findByRole("radio", { name: /^Default output/ });
    expect(screen.queryByRole("note")).not.toBeInTheDocument();
  });

  it.each([
    ["phone", "Phone or room mode uses your microphone only: it hears both sides."],
    ["mock", "Mock interviews use your microphone only: the interviewer is Mirel itself."],
  ] as const)("%s sessions use the microphone only", async (type, text) => {
    scriptHost({});
    function MicOnly() {
      const choice = useAudioChoice();
      const catalog = useAudioCatalog({ pollLevels: false });
      return (
        <AudioStep sessionType={type} systemAudioSupported catalog={catalog} choice={choice} />
      );
    }
    render(<MicOnly />);
    expect(await screen.findByText(text)).toBeInTheDocument();
    expect(screen.queryByRole("switch")).not.toBeInTheDocument();
  });
});
