#pragma once

#include <optional>
#include <span>
#include <string>

namespace mirel::asr {

/** The model files and how often the words so far are reported. */
struct Options {
  std::string acoustic_model;
  std::string dictionary;
  std::string language_model;
  /** Extra words with their pronunciations, one `word PH ON ES` a line (may be empty). */
  std::string extra_words;
  int partial_every_ms = 300;
};

/** Options from the command line over the installed US English model; nothing on a bad line. */
std::optional<Options> parse_options(std::span<char* const> args);

extern const char* const usage;

}  // namespace mirel::asr
