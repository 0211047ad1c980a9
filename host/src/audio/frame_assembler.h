#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace mirel::audio {

inline constexpr std::size_t kFrameSamples = 800;  // 50 ms at 16 kHz
inline constexpr std::size_t kSamplesPerMs = 16;

// Cuts a stream of samples into 800-sample frames as soon as each is complete. What is left
// when the assembler is dropped (less than a frame) is discarded.
class FrameAssembler {
 public:
  using Emit = std::function<void(std::span<const std::int16_t> frame)>;
  explicit FrameAssembler(Emit emit);

  void append(std::span<const std::int16_t> samples);
  void append_zeros(std::size_t count);
  std::size_t buffered() const { return buffer_.size(); }

 private:
  void flush_frames();

  Emit emit_;
  std::vector<std::int16_t> buffer_;
};

}  // namespace mirel::audio
