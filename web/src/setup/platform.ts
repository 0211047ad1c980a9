// Whether this host can capture the other party's audio: Windows and Linux builds can; a Mac
// build cannot yet, and listens through the microphone alone.

export function hostCapturesSystemAudio(agent: string = navigator.userAgent): boolean {
  return !/Mac OS X|Macintosh/.test(agent);
}
