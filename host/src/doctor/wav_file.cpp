/*
 * Writes a 16 kHz mono 16-bit WAV file. create writes the 44-byte header with a zero size. Each
 * append writes its samples at the end of the file, then rewrites the header with the new count
 * and flushes, so the file is playable after every append. The count stops at kMaxSamples, the
 * limit of the header's 32-bit size fields.
 */
#include "doctor/wav_file.h"

#include <cerrno>
#include <cstring>
#include <limits>

namespace mirel::doctor {

namespace {

// Writes the value little-endian, low byte first, as RIFF requires.
void put32(std::string& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void put16(std::string& out, std::uint16_t value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>(value >> 8));
}

// A RIFF size field holds 32 bits; the data stops growing there (about 37 hours at 16 kHz).
constexpr std::uint64_t kMaxSamples = (std::numeric_limits<std::uint32_t>::max() - 36) / 2;

std::string cannot_write(const std::filesystem::path& path) {
  return "Couldn't write " + path.string() + ": " + std::strerror(errno);
}

}  // namespace

std::string wav_header(std::uint32_t samples) {
  // For example, 16000 samples is 32000 data bytes, and the RIFF size becomes 36 + 32000 = 32036.
  const std::uint32_t bytes = samples * 2;
  std::string out;
  out.reserve(44);
  out += "RIFF";
  put32(out, 36 + bytes);
  out += "WAVEfmt ";
  put32(out, 16);
  put16(out, 1);  // PCM
  put16(out, 1);  // mono
  put32(out, WavFile::kRate);
  put32(out, WavFile::kRate * 2);  // bytes a second
  put16(out, 2);                   // bytes a frame
  put16(out, 16);                  // bits a sample
  out += "data";
  put32(out, bytes);
  return out;
}

Result<WavFile> WavFile::create(const std::filesystem::path& path) {
  errno = 0;
  std::ofstream stream(path, std::ios::binary | std::ios::trunc);
  if (!stream) return fail(cannot_write(path));
  const auto header = wav_header(0);
  if (!stream.write(header.data(), static_cast<std::streamsize>(header.size())).flush())
    return fail(cannot_write(path));
  return WavFile(path, std::move(stream));
}

Result<void> WavFile::append(std::span<const std::int16_t> samples) {
  // Samples beyond kMaxSamples are dropped. When no room is left, the call writes nothing and
  // returns success.
  const auto room = static_cast<std::size_t>(kMaxSamples - samples_);
  samples = samples.first(std::min(samples.size(), room));
  if (samples.empty()) return {};
  std::string bytes;
  bytes.reserve(samples.size() * 2);
  for (std::int16_t sample : samples) put16(bytes, static_cast<std::uint16_t>(sample));
  errno = 0;
  // The position is moved to the end because the previous write_sizes left it just after the
  // header.
  stream_.seekp(0, std::ios::end);
  if (!stream_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()))) return fail(cannot_write(path_));
  samples_ += samples.size();
  return write_sizes();
}

Result<void> WavFile::write_sizes() {
  // samples_ never exceeds kMaxSamples, so the cast to 32 bits and the × 2 inside wav_header stay
  // within range.
  const auto header = wav_header(static_cast<std::uint32_t>(samples_));
  errno = 0;
  // The header is rewritten in place at offset 0. The flush makes the new sizes reach the file on
  // every append.
  stream_.seekp(0);
  if (!stream_.write(header.data(), static_cast<std::streamsize>(header.size())).flush())
    return fail(cannot_write(path_));
  return {};
}

}  // namespace mirel::doctor
