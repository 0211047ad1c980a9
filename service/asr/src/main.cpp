// mirel-asr: offline speech recognition for one audio channel of a live session. It reads
// signed 16-bit little-endian mono PCM at 16 kHz on stdin and writes JSON lines on stdout:
// {"type":"ready"} once the model is loaded, then "partial" (the words so far) and "final"
// (an utterance closed by a pause, with start_ms and end_ms in the stream) events. A problem
// is one {"type":"error","message":…} line and exit status 1.

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <exception>
#include <iostream>
#include <span>

#include <unistd.h>

#include "json_line.h"
#include "options.h"
#include "recognizer.h"

namespace {

using mirel::asr::Event;

int run(const mirel::asr::Options& options) {
  mirel::asr::Recognizer recognizer(options, [](const Event& event) { mirel::asr::write_line(std::cout, event); });
  mirel::asr::write_line(std::cout, Event{Event::Kind::ready, "", 0, 0});
  // Bytes as they come (a sample may be split across reads); 100 ms at a time at most.
  std::array<std::uint8_t, 3200> bytes{};
  std::size_t held = 0;
  for (;;) {
    const ssize_t got = read(STDIN_FILENO, bytes.data() + held, bytes.size() - held);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    held += static_cast<std::size_t>(got);
    std::array<std::int16_t, bytes.size() / 2> samples{};
    const std::size_t count = held / 2;
    for (std::size_t i = 0; i < count; ++i)
      samples[i] = static_cast<std::int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    recognizer.feed(std::span(samples.data(), count));
    if (held % 2) bytes[0] = bytes[held - 1];
    held %= 2;
  }
  recognizer.finish();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const auto options = mirel::asr::parse_options(std::span(argv, static_cast<std::size_t>(argc)));
  if (!options) {
    std::cerr << mirel::asr::usage;
    return 2;
  }
  try {
    return run(*options);
  } catch (const std::exception& e) {
    mirel::asr::write_line(std::cout, Event{Event::Kind::error, e.what(), 0, 0});
    return 1;
  }
}
