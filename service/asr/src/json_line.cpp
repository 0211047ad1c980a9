/*
 * Turns recogniser events into newline-delimited JSON. json_string quotes and escapes text, and
 * write_line wraps it in one object per event kind, ending each with a newline and a flush.
 */
#include "json_line.h"

#include <array>

namespace mirel::asr {

std::string json_string(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          constexpr std::array<char, 16> hex{'0', '1', '2', '3', '4', '5', '6', '7',
                                             '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'};
          out += "\\u00";
          out += hex[static_cast<unsigned char>(c) >> 4];
          out += hex[static_cast<unsigned char>(c) & 0xf];
        } else {
          out += c;
        }
    }
  }
  out += '"';
  return out;
}

void write_line(std::ostream& out, const Event& event) {
  switch (event.kind) {
    case Event::Kind::ready:
      out << R"({"type":"ready"})";
      break;
    case Event::Kind::partial:
      // Partial lines carry only the utterance start; end_ms appears only on final lines.
      out << R"({"type":"partial","text":)" << json_string(event.text) << R"(,"start_ms":)" << event.start_ms << '}';
      break;
    case Event::Kind::final:
      out << R"({"type":"final","text":)" << json_string(event.text) << R"(,"start_ms":)" << event.start_ms
          << R"(,"end_ms":)" << event.end_ms << '}';
      break;
    case Event::Kind::error:
      out << R"({"type":"error","message":)" << json_string(event.text) << '}';
      break;
  }
  out << '\n' << std::flush;
}

}  // namespace mirel::asr
