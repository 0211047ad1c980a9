import fs from "node:fs";
import path from "node:path";

const headerBytes = 44;

function header(dataBytes: number): Buffer {
  const h = Buffer.alloc(headerBytes);
  h.write("RIFF", 0, "ascii");
  h.writeUInt32LE(36 + dataBytes, 4);
  h.write("WAVE", 8, "ascii");
  h.write("fmt ", 12, "ascii");
  h.writeUInt32LE(16, 16);
  h.writeUInt16LE(1, 20); // PCM
  h.writeUInt16LE(1, 22); // mono
  h.writeUInt32LE(16000, 24);
  h.writeUInt32LE(32000, 28);
  h.writeUInt16LE(2, 32);
  h.writeUInt16LE(16, 34);
  h.write("data", 36, "ascii");
  h.writeUInt32LE(dataBytes, 40);
  return h;
}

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
      fs.writeSync(this.fd, header(0), 0, headerBytes, 0);
    }
    return this.fd;
  }

  append(pcm: Uint8Array): void {
    if (!pcm.byteLength) return;
    const fd = this.open();
    fs.writeSync(fd, pcm, 0, pcm.byteLength, headerBytes + this.dataBytes);
    this.dataBytes += pcm.byteLength;
    const h = header(this.dataBytes);
    fs.writeSync(fd, h, 4, 4, 4);
    fs.writeSync(fd, h, 40, 4, 40);
  }

  close(): void {
    if (this.fd !== undefined) fs.closeSync(this.fd);
    this.fd = undefined;
  }
}
