// Scrolling capture, per step: our row signatures + step classification against a baseline that
// finds the same shift by pixel matching (OpenCV matchTemplate, TM_SQDIFF, on grey images), in
// the same run. Screens are 1280 x 900 views of the ground-truth pages the integration test uses
// (mirel-test-scroll-page: a code listing under a sticky header, an article beside a side bar, a
// chat log above a sticky message box), cut at offsets a capture would step through, so every
// step's true shift is known. Prints the time ratio (goal: ours <= 1/10 of the baseline's) and
// both methods' alignment errors (goal: ours 0 rows on every step). Both run on one thread.
// Run inside desktop-env.

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/screen.h"
#include "screen/row_signatures.h"
#include "screen/stitcher.h"

using namespace mirel;

namespace {

// Processor time of this thread: on a shared machine, wall time mostly measures the neighbours.
struct CpuClock {
  static double now() {
    timespec time{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) * 1e-9;
  }
};

constexpr std::uint32_t kWidth = 1280;
constexpr std::uint32_t kHeight = 900;
constexpr int kRounds = 5;

struct Page {
  std::string kind;
  int header = 0;
  int footer = 0;
  int content = 0;
  platform::RgbaImage truth;  // fixed top rows, all page rows, fixed bottom rows
};

// Asks the page program for its layout and its page in one piece.
std::optional<Page> load_page(const std::string& kind) {
  const std::string file = "/tmp/mirel-bench-scroll-" + kind + ".ppm";
  const std::string command = "printf 'layout\\ntruth " + file + "\\n' | " MIREL_TEST_SCROLL_PAGE " " + kind + " 0 0 " +
                              std::to_string(kWidth) + " " + std::to_string(kHeight);
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return std::nullopt;
  std::string output;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
  pclose(pipe);
  Page page;
  page.kind = kind;
  int side_bar = 0;
  const auto at = output.find("layout ");
  if (at == std::string::npos ||
      std::sscanf(output.c_str() + at, "layout %d %d %d %d", &page.header, &page.footer, &side_bar, &page.content) != 4)
    return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  std::string magic;
  std::uint32_t width = 0, height = 0, max = 0;
  in >> magic >> width >> height >> max;
  in.get();
  if (magic != "P6" || width != kWidth) return std::nullopt;
  std::vector<char> rgb(static_cast<std::size_t>(width) * height * 3);
  in.read(rgb.data(), static_cast<std::streamsize>(rgb.size()));
  page.truth = {width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4, 255)};
  for (std::size_t i = 0; i < static_cast<std::size_t>(width) * height; ++i)
    for (int c = 0; c < 3; ++c) page.truth.pixels[i * 4 + c] = static_cast<std::uint8_t>(rgb[i * 3 + c]);
  std::remove(file.c_str());
  return page;
}

// The window scrolled by `offset` page rows: fixed rows where they stay, the page between.
platform::RgbaImage view_at(const Page& page, int offset) {
  platform::RgbaImage screen{kWidth, kHeight,
                             std::vector<std::uint8_t>(static_cast<std::size_t>(kWidth) * kHeight * 4)};
  const std::size_t row = kWidth * 4;
  const auto copy = [&](int to, int from) {
    std::copy_n(page.truth.pixels.begin() + static_cast<std::ptrdiff_t>(from * row), row,
                screen.pixels.begin() + static_cast<std::ptrdiff_t>(to * row));
  };
  const int bottom = static_cast<int>(kHeight) - page.footer;
  for (int y = 0; y < page.header; ++y) copy(y, y);
  for (int y = page.header; y < bottom; ++y) copy(y, y + offset);
  for (int y = bottom; y < static_cast<int>(kHeight); ++y)
    copy(y, static_cast<int>(page.truth.height) - (static_cast<int>(kHeight) - y));
  return screen;
}

// Offsets a capture steps through: one notch, then about half the view a step, to the end.
std::vector<int> offsets_of(const Page& page) {
  const int view = static_cast<int>(kHeight) - page.header - page.footer;
  const int end = page.content - view;
  std::vector<int> offsets{0, 57};
  while (offsets.back() < end) offsets.push_back(std::min(end, offsets.back() + 57 * (view / 2 / 57)));
  return offsets;
}

cv::Mat grey(const platform::RgbaImage& image) {
  cv::Mat rgba(static_cast<int>(image.height), static_cast<int>(image.width), CV_8UC4,
               const_cast<std::uint8_t*>(image.pixels.data()));
  cv::Mat out;
  cv::cvtColor(rgba, out, cv::COLOR_RGBA2GRAY);
  return out;
}

// The baseline: the top quarter of the current moving region looked up in the previous one.
int baseline_shift(const cv::Mat& previous, const cv::Mat& current, int header, int footer) {
  const int bottom = previous.rows - footer;
  const int region = bottom - header;
  const cv::Mat search = previous.rowRange(header, bottom);
  const cv::Mat templ = current.rowRange(header, header + region / 4);
  cv::Mat scores;
  cv::matchTemplate(search, templ, scores, cv::TM_SQDIFF);
  cv::Point best;
  cv::minMaxLoc(scores, nullptr, nullptr, &best, nullptr);
  return best.y;
}

}  // namespace

int main() {
  // Ours runs on one thread; so does the baseline.
  cv::setNumThreads(1);
  std::vector<Page> pages;
  for (const char* kind : {"code", "article", "chat"}) {
    auto page = load_page(kind);
    if (!page) {
      std::fprintf(stderr, "could not load the %s page (run inside scripts/desktop-env)\n", kind);
      return 1;
    }
    pages.push_back(std::move(*page));
  }

  double ours_seconds = 0, baseline_seconds = 0, signature_seconds = 0;
  int steps = 0, ours_wrong = 0, baseline_wrong = 0, ours_worst = 0, baseline_worst = 0;
  for (const Page& page : pages) {
    const auto offsets = offsets_of(page);
    std::vector<platform::RgbaImage> screens;
    for (int offset : offsets) screens.push_back(view_at(page, offset));
    for (int round = 0; round < kRounds; ++round) {
      // Ours: signatures of each new screen, then the classification, with the shift the driver
      // would expect from its notches (the nominal step; the last, cut short at the end, differs).
      platform::RgbaImage first = screens[0];  // the driver hands its first screen over
      double start = CpuClock::now();
      screen::Stitcher stitcher(std::move(first));
      std::vector<int> found;
      for (std::size_t i = 1; i < screens.size(); ++i) {
        const auto rows = screen::row_signatures(screens[i]);
        std::optional<int> expected;
        if (i > 1) expected = offsets[2] - offsets[1];
        const auto outcome = stitcher.classify(screens[i], rows, expected);
        found.push_back(outcome.kind == screen::StepKind::Moved ? outcome.shift : 0);
      }
      ours_seconds += CpuClock::now() - start;
      start = CpuClock::now();
      for (std::size_t i = 1; i < screens.size(); ++i) (void)screen::row_signatures(screens[i]);
      signature_seconds += CpuClock::now() - start;

      start = CpuClock::now();
      std::vector<int> matched;
      cv::Mat previous = grey(screens[0]);
      for (std::size_t i = 1; i < screens.size(); ++i) {
        cv::Mat current = grey(screens[i]);
        matched.push_back(baseline_shift(previous, current, page.header, page.footer));
        previous = current;
      }
      baseline_seconds += CpuClock::now() - start;

      if (round > 0) continue;
      for (std::size_t i = 0; i < found.size(); ++i) {
        const int truth = offsets[i + 1] - offsets[i];
        const int ours = std::abs(found[i] - truth), theirs = std::abs(matched[i] - truth);
        ++steps;
        ours_wrong += ours != 0;
        baseline_wrong += theirs != 0;
        ours_worst = std::max(ours_worst, ours);
        baseline_worst = std::max(baseline_worst, theirs);
        if (ours || theirs)
          std::printf("  %s step %zu: true shift %d, ours %d, baseline %d\n", page.kind.c_str(), i + 1, truth, found[i],
                      matched[i]);
      }
    }
  }
  const double per_step = 1000.0 / (steps * kRounds);
  std::printf("scrolling capture, %d steps on %u x %u screens (code, article, chat), %d rounds, thread CPU time\n",
              steps, kWidth, kHeight, kRounds);
  std::printf("  ours (signatures + classification): %.2f ms a step\n", ours_seconds * per_step);
  std::printf("    of which the signatures: %.2f ms\n", signature_seconds * per_step);
  std::printf("  baseline (grey + matchTemplate TM_SQDIFF): %.2f ms a step\n", baseline_seconds * per_step);
  std::printf("  time ratio ours / baseline: %.3f (goal <= 0.100)\n", ours_seconds / baseline_seconds);
  std::printf("  alignment errors: ours %d of %d steps off (worst %d rows), baseline %d off (worst %d rows)\n",
              ours_wrong, steps, ours_worst, baseline_wrong, baseline_worst);
  return 0;
}
