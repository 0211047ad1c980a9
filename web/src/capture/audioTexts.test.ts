import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import {
  ACTION_AUDIO_TEST,
  ACTION_SETUP_LISTING,
  audioErrorText,
  deviceStatusText,
} from "./audioTexts";

describe("deviceStatusText", () => {
  it.each([
    [0, "lost", "USB Mic", "Microphone disconnected (USB Mic) — reconnecting…"],
    [1, "lost", "", "Interviewer audio disconnected — reconnecting…"],
    [0, "restored", "USB Mic", "Microphone reconnected."],
    [1, "switched", "Headset", "Interviewer audio switched to Headset."],
    [0, "fallback", "Built-in", "Your chosen microphone isn't connected — using Built-in."],
    [1, "fallback", "Speakers", "Your chosen output isn't connected — using Speakers."],
    [0, "active", "USB Mic", null],
  ])("channel %i %s (%s)", (channel, state, device, text) => {
    expect(deviceStatusText(channel, state, device)).toBe(text);
  });
});

describe("audioErrorText", () => {
  let warn: ReturnType<typeof vi.spyOn>;
  beforeEach(() => {
    warn = vi.spyOn(console, "warn").mockImplementation(() => undefined);
  });
  afterEach(() => warn.mockRestore());

  it.each([
    [
      "Mirel is restarting to finish an update.",
      "Mirel is restarting to finish an update. It's back in a moment.",
    ],
    [
      "Microphone: Access is denied. (0x80070005)",
      "Windows is blocking the microphone. Turn on Windows Settings → Privacy & security → Microphone → “Let desktop apps access your microphone”, then click Retry.",
    ],
    [
      "System audio: access is denied",
      "Windows refused access to the meeting audio. Click Retry, or pick “Default output” under Listen to.",
    ],
    [
      "Microphone: the device is not available (0x88890004)",
      "Couldn't find that microphone. Check it's plugged in or pick another one, then click Retry.",
    ],
    [
      "System audio: no device",
      "Couldn't find that audio device. Check it's plugged in or pick another one, then click Retry.",
    ],
    [
      "Microphone: device in use (0x8889000A)",
      "Another app is holding the microphone for itself. Close that app (or turn off its exclusive mode), then click Retry.",
    ],
    [
      "Interviewer audio held in EXCLUSIVE mode",
      "Another app is holding the meeting audio for itself. Close that app (or turn off its exclusive mode), then click Retry.",
    ],
    [
      "Couldn't list audio devices: Connection refused (0x8889FFFF)",
      "Couldn't read your audio devices. Click Retry, or restart Mirel.",
    ],
    [
      "App audio: Zoom isn't running",
      "That app isn't running. Open it, then click Retry, or pick “Default output” under Listen to.",
    ],
    [
      "App audio capture didn't start",
      "Couldn't listen to that app. Pick “Default output” under Listen to, or restart the meeting app.",
    ],
    [
      "Microphone didn't start",
      "Couldn't start the microphone. Check it's connected, then click Retry.",
    ],
    [
      "System audio didn't start",
      "Couldn't start the meeting audio. Check it's connected, then click Retry.",
    ],
  ])("%s", (raw, message) => {
    expect(audioErrorText(raw)).toBe(message);
  });

  it("logs the raw text with its prefix", () => {
    audioErrorText("Microphone didn't start");
    expect(warn).toHaveBeenCalledWith("Audio: Microphone didn't start");
  });

  it.each([
    [
      ACTION_AUDIO_TEST,
      "System audio: Access is denied.",
      "Windows refused access to the meeting audio. Press Test audio again, or pick “Default output” under Listen to.",
    ],
    [
      ACTION_AUDIO_TEST,
      "Microphone didn't start",
      "Couldn't start the microphone. Check it's connected, then press Test audio again.",
    ],
    [
      ACTION_SETUP_LISTING,
      "Couldn't list audio devices: Connection refused",
      "Couldn't read your audio devices. Come back to this screen, or restart Mirel.",
    ],
  ])("substitutes the action %s", (action, raw, message) => {
    expect(audioErrorText(raw, action)).toBe(message);
  });
});
