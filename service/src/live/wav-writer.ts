import fs from "node:fs";
import path from "node:path";
import { wavHeader } from "../speech/wav.js";

const headerBytes = 44;

/**
 * Appends received PCM (16 kHz mono s16le) to a WAV file, byte for byte, keeping the header's
 * sizes right after every block so the file is readable at any moment. A reconnect continues
 * the same file.
 */
export class WavWriter {
  private fd: number | undefined;
  private dataBytes = 0;

  constructor(readonly file: string) {}

  private open(): number {
    if (this.fd !== undefined) return this.fd;
    fs.mkdirSync(path.dirname(this.file), { recursive: true });
    if (fs.existsSync(this.file) && fs.statSync(this.file).size >= headerBytes) {
      this.fd = fs.openSync(this.file, "r+");
      this.dataBytes = fs.statSync(this.file).size - headerBytes;
    } else {
      this.fd = fs.openSync(this.file, "w+");
      fs.writeSync(this.fd, wavHeader(0), 0, headerBytes, 0);
    }
    return this.fd;
  }

  append(pcm: Uint8Array): void {
    if (!pcm.byteLength) return;
    const fd = this.open();
    fs.writeSync(fd, pcm, 0, pcm.byteLength, headerBytes + this.dataBytes);
    this.dataBytes += pcm.byteLength;
    const h = wavHeader(this.dataBytes);
    fs.writeSync(fd, h, 4, 4, 4);
    fs.writeSync(fd, h, 40, 4, 40);
  }

  close(): void {
    if (this.fd !== undefined) fs.closeSync(this.fd);
    this.fd = undefined;
  }
}
