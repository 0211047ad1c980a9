// Every start of native capture carries a fresh id, so late events of an earlier capture are
// recognised and dropped. The base is random per page load.

export class CaptureIds {
  private last: number;

  constructor(random: () => number = Math.random) {
    this.last = Math.floor(random() * 1e9) * 1000;
  }

  next(): number {
    this.last += 1;
    return this.last;
  }
}

/** The page's one id source, shared by the live view and the audio test. */
export const captureIds = new CaptureIds();
