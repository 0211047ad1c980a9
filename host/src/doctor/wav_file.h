#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>

#include "common/result.h"

namespace mirel::doctor {

// A 16 kHz mono 16-bit PCM WAV file being written. The sizes in its header are filled in as
// samples arrive, so the file is valid after every append, even if the program is stopped.
class WavFile {
 public:
  static constexpr std::uint32_t kRate = 16000;

  // Creates (or replaces) the file; fails with the reason in words.
  static Result<WavFile> create(const std::filesystem::path& path);

  WavFile(WavFile&&) = default;
  WavFile& operator=(WavFile&&) = default;

  Result<void> append(std::span<const std::int16_t> samples);
  std::uint64_t samples() const { return samples_; }
  const std::filesystem::path& path() const { return path_; }

 private:
  WavFile(std::filesystem::path path, std::ofstream stream) : path_(std::move(path)), stream_(std::move(stream)) {}
  Result<void> write_sizes();

  std::filesystem::path path_;
  std::ofstream stream_;
  std::uint64_t samples_ = 0;
};

// The 44-byte header of a 16 kHz mono 16-bit PCM WAV holding `samples` samples.
std::string wav_header(std::uint32_t samples);

}  // namespace mirel::doctor
