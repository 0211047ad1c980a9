/*
 * Buffers 16-bit samples and passes each complete 800-sample frame to the emit callback in order,
 * keeping the remainder for the next append. Zero samples go through the same path as real ones.
 */
#include "audio/frame_assembler.h"

#include <algorithm>

namespace mirel::audio {

FrameAssembler::FrameAssembler(Emit emit) : emit_(std::move(emit)) { buffer_.reserve(2 * kFrameSamples); }

void FrameAssembler::append(std::span<const std::int16_t> samples) {
  buffer_.insert(buffer_.end(), samples.begin(), samples.end());
  flush_frames();
}

void FrameAssembler::append_zeros(std::size_t count) {
  buffer_.insert(buffer_.end(), count, 0);
  flush_frames();
}

void FrameAssembler::flush_frames() {
  std::size_t taken = 0;
  // For example, 1900 buffered samples emit frames at offsets 0 and 800, then one erase drops 1600
  // and leaves 300.
  while (buffer_.size() - taken >= kFrameSamples) {
    emit_(std::span<const std::int16_t>(buffer_.data() + taken, kFrameSamples));
    taken += kFrameSamples;
  }
  if (taken > 0) buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(taken));
}

}  // namespace mirel::audio
