#include "recognizer.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <utility>

#include <pocketsphinx.h>

namespace mirel::asr {

namespace {

// The detector says "speech" after this much of it and "silence" after this long a pause
// (its -vad_startspeech and -vad_postspeech, in 10 ms frames); the reported times take them off.
constexpr int start_frames = 10;
constexpr int pause_frames = 60;

}  // namespace

void Recognizer::ConfigFree::operator()(cmd_ln_s* config) const { cmd_ln_free_r(config); }
void Recognizer::DecoderFree::operator()(ps_decoder_s* decoder) const { ps_free(decoder); }

Recognizer::Recognizer(const Options& options, Sink sink)
    : sink_(std::move(sink)), partial_every_ms_(options.partial_every_ms) {
  const std::string start = std::to_string(start_frames);
  const std::string pause = std::to_string(pause_frames);
  config_.reset(cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", options.acoustic_model.c_str(), "-dict",
                            options.dictionary.c_str(), "-lm", options.language_model.c_str(), "-vad_startspeech",
                            start.c_str(), "-vad_postspeech", pause.c_str(), "-logfn", "/dev/null", nullptr));
  if (!config_) throw std::runtime_error("The speech recogniser's settings were refused.");
  decoder_.reset(ps_init(config_.get()));
  if (!decoder_)
    throw std::runtime_error("The US English speech model could not be loaded from " + options.acoustic_model + ".");
  if (!options.extra_words.empty()) add_words(options.extra_words);
  if (ps_start_utt(decoder_.get()) < 0) throw std::runtime_error("The speech recogniser did not start.");
}

Recognizer::~Recognizer() = default;

void Recognizer::add_words(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("The word list " + path + " could not be read.");
  std::string line;
  std::string pending_word;
  std::string pending_phones;
  // The dictionary is rebuilt once, with the last word added.
  const auto add = [&](bool last) {
    if (pending_word.empty()) return;
    ps_add_word(decoder_.get(), pending_word.c_str(), pending_phones.c_str(), last ? TRUE : FALSE);
    pending_word.clear();
  };
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string word;
    if (!(fields >> word)) continue;
    add(false);
    std::string phone;
    std::string phones;
    while (fields >> phone) phones += (phones.empty() ? "" : " ") + phone;
    if (phones.empty()) continue;
    pending_word = word;
    pending_phones = phones;
  }
  add(true);
}

std::string Recognizer::hypothesis() const {
  std::int32_t score = 0;
  const char* hyp = ps_get_hyp(decoder_.get(), &score);
  return hyp ? hyp : "";
}

void Recognizer::feed(std::span<const std::int16_t> samples) {
  if (samples.empty()) return;
  ps_process_raw(decoder_.get(), samples.data(), samples.size(), FALSE, FALSE);
  samples_ += static_cast<std::int64_t>(samples.size());
  const bool speech = ps_get_in_speech(decoder_.get()) != 0;
  if (speech && !in_utterance_) {
    in_utterance_ = true;
    utterance_start_ms_ = std::max<std::int64_t>(0, now_ms() - start_frames * 10);
    next_partial_ms_ = now_ms() + partial_every_ms_;
    last_partial_.clear();
  } else if (!speech && in_utterance_) {
    close_utterance();
    ps_start_utt(decoder_.get());
  } else if (speech && now_ms() >= next_partial_ms_) {
    next_partial_ms_ = now_ms() + partial_every_ms_;
    std::string words = hypothesis();
    if (!words.empty() && words != last_partial_) {
      sink_(Event{Event::Kind::partial, words, utterance_start_ms_, 0});
      last_partial_ = std::move(words);
    }
  }
}

void Recognizer::close_utterance() {
  ps_end_utt(decoder_.get());
  in_utterance_ = false;
  std::string words = hypothesis();
  // A last search that finds nothing keeps what was already shown rather than blank it.
  if (words.empty()) words = last_partial_;
  if (!words.empty()) {
    const std::int64_t end = std::max(utterance_start_ms_, now_ms() - pause_frames * 10);
    sink_(Event{Event::Kind::final, words, utterance_start_ms_, end});
  }
  last_partial_.clear();
}

void Recognizer::finish() {
  if (in_utterance_)
    close_utterance();
  else
    ps_end_utt(decoder_.get());
}

}  // namespace mirel::asr
