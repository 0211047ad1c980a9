// Binds a CaptureController to the live view: capture starts when the view opens, stops when
// it closes or once the session is ending or ended. Frames are forwarded only while the
// session runs and the page is not speaking itself (the caller says when it is, so capture
// knows nothing of what speaks).
import { useCallback, useEffect, useLayoutEffect, useState, useSyncExternalStore } from "react";
import { Channel, invoke } from "../bridge";
import type { LiveSocketClient } from "../live/liveSocketClient";
import type { LiveState } from "../live/liveState";
import { CaptureController, type CaptureSnapshot } from "./CaptureController";
import type { AudioEvent, LaunchConfig } from "./types";

export interface CaptureBinding {
  controller: CaptureController;
  snapshot: CaptureSnapshot;
  restart: () => void;
}

/** Whether frames may go to the socket, from the latest rendered session state. */
class ForwardGate {
  private session: LiveState["state"] = "idle";
  private speaking: () => boolean = () => false;

  update(state: LiveState, speaking: () => boolean): void {
    this.session = state.state;
    this.speaking = speaking;
  }

  allows(): boolean {
    if (this.session === "paused" || this.session === "ended") return false;
    return !this.speaking();
  }
}

export function useCaptureController(options: {
  launch: LaunchConfig;
  client: Pick<LiveSocketClient, "sendAudioBytes">;
  state: LiveState;
  /** The user confirmed the end. */
  ending: boolean;
  /** The page plays speech of its own right now (an answer read aloud, say). */
  speaking: () => boolean;
}): CaptureBinding {
  const { launch, client, state, ending } = options;
  const [gate] = useState(() => new ForwardGate());
  // Updated in the commit itself, so no frame slips through once a pause is on screen.
  useLayoutEffect(() => gate.update(state, options.speaking));
  // One capture per view; the launch and client are fixed for its life.
  const [controller] = useState(
    () =>
      new CaptureController({
        launch,
        invoke,
        openChannel: (onMessage: (event: AudioEvent) => void) => new Channel<AudioEvent>(onMessage),
        sendAudio: (channel, pcm) => {
          client.sendAudioBytes(channel, pcm);
        },
        mayForward: () => gate.allows(),
      }),
  );

  useEffect(() => {
    controller.reopen();
    void controller.start();
    return () => controller.stop();
  }, [controller]);

  const stopNow = ending || state.state === "ended";
  useEffect(() => {
    if (stopNow) controller.stop();
  }, [stopNow, controller]);

  const snapshot = useSyncExternalStore(controller.subscribe, controller.getSnapshot);
  const restart = useCallback(() => {
    if (!controller.isStopped) void controller.start();
  }, [controller]);
  return { controller, snapshot, restart };
}
