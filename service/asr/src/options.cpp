/*
 * Builds Options from argv, read as name/value pairs laid over defaults under
 * MIREL_ASR_MODELDIR/en-us/, and returns nothing for any malformed line.
 */
#include "options.h"

#include <charconv>
#include <string_view>

namespace mirel::asr {

const char* const usage =
    "usage: mirel-asr [--model DIR] [--dict FILE] [--lm FILE] [--words FILE] "
    "[--partial-ms N] < 16 kHz mono s16le PCM\n";

std::optional<Options> parse_options(std::span<char* const> args) {
  const std::string base = MIREL_ASR_MODELDIR "/en-us/";
  Options options{base + "en-us", base + "cmudict-en-us.dict", base + "en-us.lm.bin", "", 300};
  // args[0] is skipped. A name without a value, or an unknown name, rejects the whole line, and a
  // repeated name keeps its last value.
  for (std::size_t i = 1; i < args.size(); i += 2) {
    const std::string_view name = args[i];
    if (i + 1 >= args.size()) return std::nullopt;
    const std::string value = args[i + 1];
    if (name == "--model") {
      options.acoustic_model = value;
    } else if (name == "--dict") {
      options.dictionary = value;
    } else if (name == "--lm") {
      options.language_model = value;
    } else if (name == "--words") {
      options.extra_words = value;
    } else if (name == "--partial-ms") {
      const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), options.partial_every_ms);
      // The value must be a whole integer of at least 50. "120ms" fails on the trailing text, "40"
      // on the bound, and too large a number on the error.
      if (error != std::errc{} || end != value.data() + value.size() || options.partial_every_ms < 50)
        return std::nullopt;
    } else {
      return std::nullopt;
    }
  }
  return options;
}

}  // namespace mirel::asr
