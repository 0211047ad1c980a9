#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

namespace mirel::asr {

/** What the recogniser reports: words so far, a closed utterance, or a state. */
struct Event {
  enum class Kind { ready, partial, final, error };
  Kind kind = Kind::ready;
  std::string text;
  std::int64_t start_ms = 0;
  std::int64_t end_ms = 0;
};

/** `text` as a JSON string literal, quotes included. */
std::string json_string(std::string_view text);

/** Writes the event as one JSON object on one line and flushes, so a reader sees it at once. */
void write_line(std::ostream& out, const Event& event);

}  // namespace mirel::asr
