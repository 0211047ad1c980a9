/*
 * Wraps a PocketSphinx decoder that turns a 16 kHz sample stream into partial and final events.
 * The constructor can merge the session's word list into a temporary copy of the dictionary and
 * mix a unigram model of those words into the language model. feed advances a clock counted in
 * samples and reads the detector's in-speech flag to open and close utterances, sending events to
 * the sink. finish must come last to report an utterance still open.
 */
#include "recognizer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <unordered_set>
#include <utility>
#include <vector>

#include <ckd_alloc.h>
#include <pocketsphinx.h>
#include <unistd.h>

namespace mirel::asr {

namespace {

// The detector says "speech" after this much of it and "silence" after this long a pause
// (its -vad_startspeech and -vad_postspeech, in 10 ms frames); the reported times take them off.
constexpr int start_frames = 10;
// Worked times: speech flagged at 1,600 ms gets start 1,500 ms, and silence flagged at 5,000 ms
// gets end 4,400 ms.
constexpr int pause_frames = 60;
// The share of the language model given to the session's own words, spread evenly over them.
constexpr float session_share = 0.05F;

/** A temporary file, removed with this object. */
class TempFile {
 public:
  TempFile() {
    std::string name = (std::filesystem::temp_directory_path() / "mirel-asr-XXXXXX").string();
    // mkstemp fills in the Xs and creates the file; only the name is kept, and later code reopens
    // it by path.
    const int fd = mkstemp(name.data());
    if (fd < 0) throw std::runtime_error("No temporary file for the session's words.");
    close(fd);
    path_ = name;
  }
  // A failed removal is ignored.
  ~TempFile() { std::remove(path_.c_str()); }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  [[nodiscard]] const std::string& path() const { return path_; }

 private:
  std::string path_;
};

/** The worker's word list: `word PH ON ES` a line. */
std::vector<std::pair<std::string, std::string>> read_words(const std::string& path) {
  // Blank lines and words without phones are dropped, and phones are rejoined with single spaces,
  // so "mirel  M IH R EH L" becomes ("mirel", "M IH R EH L"). Repeats are kept here.
  std::ifstream in(path);
  if (!in) throw std::runtime_error("The word list " + path + " could not be read.");
  std::vector<std::pair<std::string, std::string>> words;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string word;
    std::string phones;
    std::string phone;
    fields >> word;
    while (fields >> phone) phones += (phones.empty() ? "" : " ") + phone;
    if (!word.empty() && !phones.empty()) words.emplace_back(std::move(word), std::move(phones));
  }
  return words;
}

/** Writes `base` and the words it lacks to `out`; returns those words. */
std::vector<std::string> merge_dictionary(const std::string& base,
                                          const std::vector<std::pair<std::string, std::string>>& words,
                                          const std::string& out) {
  std::ifstream in(base);
  std::ofstream merged(out);
  if (!in || !merged) throw std::runtime_error("The dictionary " + base + " could not be read.");
  std::unordered_set<std::string> known;
  std::string line;
  while (std::getline(in, line)) {
    // The key is the text before the first space, or the whole line when it has none.
    known.insert(line.substr(0, line.find(' ')));
    merged << line << '\n';
  }
  std::vector<std::string> added;
  for (const auto& [word, phones] : words) {
    // A word already in the base dictionary, or listed twice, keeps the first pronunciation seen
    // and is not reported as added.
    if (!known.insert(word).second) continue;
    merged << word << ' ' << phones << '\n';
    added.push_back(word);
  }
  if (!merged.flush()) throw std::runtime_error("The session's words could not be written.");
  return added;
}

}  // namespace

void Recognizer::ConfigFree::operator()(cmd_ln_s* config) const { cmd_ln_free_r(config); }
void Recognizer::DecoderFree::operator()(ps_decoder_s* decoder) const { ps_free(decoder); }

Recognizer::Recognizer(const Options& options, Sink sink)
    : sink_(std::move(sink)), partial_every_ms_(options.partial_every_ms) {
  const std::string start = std::to_string(start_frames);
  const std::string pause = std::to_string(pause_frames);
  // Words of the session the dictionary lacks join a copy of it, and the language model.
  std::vector<std::string> added;
  // The copy lives only until the constructor returns, after ps_init has loaded it.
  std::optional<TempFile> dictionary;
  if (!options.extra_words.empty()) {
    dictionary.emplace();
    added = merge_dictionary(options.dictionary, read_words(options.extra_words), dictionary->path());
  }
  const std::string& dict = dictionary ? dictionary->path() : options.dictionary;
  // TRUE makes unknown arguments an error, "-logfn /dev/null" silences the library's log, and the
  // trailing nullptr ends the list.
  config_.reset(cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", options.acoustic_model.c_str(), "-dict", dict.c_str(),
                            "-lm", options.language_model.c_str(), "-vad_startspeech", start.c_str(), "-vad_postspeech",
                            pause.c_str(), "-logfn", "/dev/null", nullptr));
  if (!config_) throw std::runtime_error("The speech recogniser's settings were refused.");
  // config_ is declared before decoder_, so the decoder is freed first.
  decoder_.reset(ps_init(config_.get()));
  if (!decoder_)
    throw std::runtime_error("The US English speech model could not be loaded from " + options.acoustic_model + ".");
  // The model is swapped before the first utterance starts.
  if (!added.empty()) favour_words(added);
  if (ps_start_utt(decoder_.get()) < 0) throw std::runtime_error("The speech recogniser did not start.");
}

Recognizer::~Recognizer() = default;

void Recognizer::favour_words(const std::vector<std::string>& words) {
  // A unigram model of the words, mixed into the general one. (Adding them to the general
  // model itself makes this PocketSphinx read past its tables once there are ten or so.)
  TempFile arpa;
  {
    std::ofstream out(arpa.path());
    // The words and </s> share probability evenly: 3 words give log10(1/4) ≈ -0.602 each. <s> gets
    // -99, and the count of 5 includes both markers.
    const double logp = std::log10(1.0 / static_cast<double>(words.size() + 1));
    out << "\\data\\\nngram 1=" << words.size() + 2 << "\n\n\\1-grams:\n-99.0 <s> 0.0\n" << logp << " </s> 0.0\n";
    for (const auto& word : words) out << logp << ' ' << word << " 0.0\n";
    out << "\n\\end\\\n";
    if (!out.flush()) throw std::runtime_error("The session's words could not be written.");
  }
  const std::string search = ps_get_search(decoder_.get());
  ngram_model_t* session =
      ngram_model_read(config_.get(), arpa.path().c_str(), NGRAM_ARPA, ps_get_logmath(decoder_.get()));
  if (!session) throw std::runtime_error("The session's words could not be read back.");
  // The general model is retained so the mixed set keeps it after ps_set_lm replaces the search's
  // model.
  std::array<ngram_model_t*, 2> models{ngram_model_retain(ps_get_lm(decoder_.get(), search.c_str())), session};
  std::array<std::string, 2> names{"general", "session"};
  // ngram_model_set_init takes mutable C strings, and names owns them for the call.
  std::array<char*, 2> name_ptrs{names[0].data(), names[1].data()};
  const std::array<float32, 2> weights{1.0F - session_share, session_share};
  // The set interpolates the two models with weights 0.95 and 0.05.
  ngram_model_t* mixed = ngram_model_set_init(config_.get(), models.data(), name_ptrs.data(), weights.data(), 2);
  if (!mixed || ps_set_lm(decoder_.get(), search.c_str(), mixed) < 0 ||
      ps_set_search(decoder_.get(), search.c_str()) < 0)
    throw std::runtime_error("The session's words could not be added to the language model.");
}

std::string Recognizer::hypothesis() const {
  std::int32_t score = 0;
  // The score is not used, and a null hypothesis becomes an empty string.
  const char* hyp = ps_get_hyp(decoder_.get(), &score);
  return hyp ? hyp : "";
}

void Recognizer::feed(std::span<const std::int16_t> samples) {
  if (samples.empty()) return;
  ps_process_raw(decoder_.get(), samples.data(), samples.size(), FALSE, FALSE);
  // samples_ is the stream clock: now_ms divides it by 16, so 48,000 samples are 3,000 ms.
  samples_ += static_cast<std::int64_t>(samples.size());
  const bool speech = ps_get_in_speech(decoder_.get()) != 0;
  if (speech && !in_utterance_) {
    in_utterance_ = true;
    // The start is moved back by the detector's 100 ms start delay and clamped at zero. The first
    // partial is due partial_every_ms later.
    utterance_start_ms_ = std::max<std::int64_t>(0, now_ms() - start_frames * 10);
    next_partial_ms_ = now_ms() + partial_every_ms_;
    last_partial_.clear();
  } else if (!speech && in_utterance_) {
    close_utterance();
    // A new utterance starts at once so that later samples are decoded.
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
  // Ending the utterance lets the decoder settle its best hypothesis before it is read.
  ps_end_utt(decoder_.get());
  in_utterance_ = false;
  std::string words = hypothesis();
  // A last search that finds nothing keeps what was already shown rather than blank it.
  if (words.empty()) words = last_partial_;
  if (!words.empty()) {
    // The 600 ms detector delay is removed, but the end never falls before the start: start 1,500
    // with silence at 2,000 gives end 1,500.
    const std::int64_t end = std::max(utterance_start_ms_, now_ms() - pause_frames * 10);
    sink_(Event{Event::Kind::final, words, utterance_start_ms_, end});
  }
  last_partial_.clear();
}

void Recognizer::finish() {
  // With no utterance open, the decoder's running utterance is ended without an event.
  if (in_utterance_)
    close_utterance();
  else
    ps_end_utt(decoder_.get());
}

}  // namespace mirel::asr
