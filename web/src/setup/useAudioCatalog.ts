// The setup screen's view of the audio devices and apps: read when the screen opens, on every
// window focus and on "Refresh"; microphones again every 3 s while none is found; app levels
// every 200 ms while the picker shows and the page is visible; one icon request per app.
import { useCallback, useEffect, useRef, useState } from "react";
import { invoke } from "../bridge";
import { failureText } from "../capture/audioTexts";
import type { AudioApp, AudioDevice, AudioLevels } from "../capture/types";

export const MIC_RETRY_MS = 3_000;
/** Whatever the host said, a failed listing reads the same: the cause is in the log. */
export const MIC_LIST_FAILED =
  "Couldn't read your audio devices. Come back to this screen, or restart Mirel.";
export const LEVELS_EVERY_MS = 200;

export interface AudioCatalog {
  mics: AudioDevice[];
  micsLoaded: boolean;
  micListError: string | null;
  outputs: AudioDevice[];
  apps: AudioApp[];
  levels: AudioLevels | null;
  icons: ReadonlyMap<number, string>;
  refresh: () => Promise<AudioApp[]>;
}

const asArray = <T>(value: unknown): T[] => (Array.isArray(value) ? (value as T[]) : []);

/** `app_icon` answers a PNG data URL or null; anything else shows the placeholder. */
function iconSource(value: unknown): string | null {
  return typeof value === "string" && value.startsWith("data:image/png;base64,") ? value : null;
}

export function useAudioCatalog(options: {
  pollLevels: boolean;
  /** Called with every app list that arrives. */
  onAppList?: (apps: AudioApp[]) => void;
}): AudioCatalog {
  const { onAppList } = options;
  const [mics, setMics] = useState<AudioDevice[]>([]);
  const [micsLoaded, setMicsLoaded] = useState(false);
  const [micListError, setMicListError] = useState<string | null>(null);
  const [outputs, setOutputs] = useState<AudioDevice[]>([]);
  const [apps, setApps] = useState<AudioApp[]>([]);
  const [levels, setLevels] = useState<AudioLevels | null>(null);
  const [icons, setIcons] = useState<ReadonlyMap<number, string>>(new Map());
  const asked = useRef(new Set<number>());
  const alive = useRef(true);

  const readMics = useCallback(async () => {
    try {
      const list = asArray<AudioDevice>(await invoke("list_audio_devices"));
      if (!alive.current) return;
      setMics(list);
      setMicListError(null);
    } catch (failure) {
      if (!alive.current) return;
      console.warn(`Audio: ${failureText(failure)}`);
      setMicListError(MIC_LIST_FAILED);
    } finally {
      if (alive.current) setMicsLoaded(true);
    }
  }, []);

  const askIcons = useCallback((list: AudioApp[]) => {
    for (const app of list) {
      if (asked.current.has(app.pid)) continue;
      asked.current.add(app.pid);
      invoke("app_icon", { pid: app.pid }).then(
        (answer) => {
          const src = iconSource(answer);
          if (src && alive.current) setIcons((known) => new Map(known).set(app.pid, src));
        },
        () => undefined,
      );
    }
  }, []);

  const refresh = useCallback(async (): Promise<AudioApp[]> => {
    const [, outs, list] = await Promise.all([
      readMics(),
      invoke("list_output_devices").then(asArray<AudioDevice>, () => []),
      invoke("list_audio_apps").then(asArray<AudioApp>, () => []),
    ]);
    if (alive.current) {
      setOutputs(outs);
      setApps(list);
      askIcons(list);
      onAppList?.(list);
    }
    return list;
  }, [readMics, askIcons, onAppList]);

  useEffect(() => {
    alive.current = true;
    // State changes only once the host has answered.
    // eslint-disable-next-line react-hooks/set-state-in-effect
    void refresh();
    const onFocus = () => void refresh();
    window.addEventListener("focus", onFocus);
    return () => {
      alive.current = false;
      window.removeEventListener("focus", onFocus);
    };
  }, [refresh]);

  const noMics = micsLoaded && mics.length === 0;
  useEffect(() => {
    if (!noMics) return;
    const timer = setInterval(() => void readMics(), MIC_RETRY_MS);
    return () => clearInterval(timer);
  }, [noMics, readMics]);

  const { pollLevels } = options;
  useEffect(() => {
    if (!pollLevels) return;
    let stopped = false;
    let timer: ReturnType<typeof setTimeout> | undefined;
    const tick = async () => {
      if (document.visibilityState !== "hidden") {
        try {
          const answer = (await invoke("audio_levels")) as AudioLevels;
          if (!stopped) setLevels(answer);
        } catch {
          if (!stopped) setLevels(null);
        }
      }
      if (!stopped) timer = setTimeout(() => void tick(), LEVELS_EVERY_MS);
    };
    void tick();
    return () => {
      stopped = true;
      if (timer !== undefined) clearTimeout(timer);
    };
  }, [pollLevels]);

  return { mics, micsLoaded, micListError, outputs, apps, levels, icons, refresh };
}
