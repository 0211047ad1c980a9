#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "json_line.h"
#include "options.h"

struct cmd_ln_s;
struct ps_decoder_s;

namespace mirel::asr {

/**
 * PocketSphinx on one stream of 16 kHz samples. Its voice activity detector opens an utterance
 * when speech starts and closes it after a pause; while one is open the words so far are
 * reported every `partial_every_ms` of audio when they changed, and a closed one is reported
 * with its times in the stream.
 */
class Recognizer {
 public:
  using Sink = std::function<void(const Event&)>;

  /** Loads the models; throws std::runtime_error with a reason a user can act on. */
  Recognizer(const Options& options, Sink sink);
  ~Recognizer();
  Recognizer(const Recognizer&) = delete;
  Recognizer& operator=(const Recognizer&) = delete;

  void feed(std::span<const std::int16_t> samples);
  /** The stream ended: an open utterance is closed and reported. */
  void finish();

 private:
  struct ConfigFree {
    void operator()(cmd_ln_s* config) const;
  };
  struct DecoderFree {
    void operator()(ps_decoder_s* decoder) const;
  };

  [[nodiscard]] std::int64_t now_ms() const { return samples_ / 16; }
  [[nodiscard]] std::string hypothesis() const;
  void close_utterance();
  void favour_words(const std::vector<std::string>& words);

  std::unique_ptr<cmd_ln_s, ConfigFree> config_;
  std::unique_ptr<ps_decoder_s, DecoderFree> decoder_;
  Sink sink_;
  int partial_every_ms_;
  std::int64_t samples_ = 0;
  bool in_utterance_ = false;
  std::int64_t utterance_start_ms_ = 0;
  std::int64_t next_partial_ms_ = 0;
  std::string last_partial_;
};

}  // namespace mirel::asr
