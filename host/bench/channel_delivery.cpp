// Channel delivery cost: 40 messages of 2.2 kB per second for 10 s from a host thread into a real
// page, against the same messages serialised but not delivered, measured in the same run.
// Prints the host's CPU time per second for both and the page-side delivery delay (median, p99).
#include <gtk/gtk.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bridge/channel.h"
#include "common/page_outlet.h"
#include "platform/linux/base/gobject_ptr.h"
#include "platform/linux/shell/gtk_shell.h"

namespace {

using namespace mirel;
using Clock = std::chrono::steady_clock;

// 40 a second for 10 s makes 400 messages, and sent_at has one slot per sequence number.
constexpr int kRate = 40;
constexpr int kSeconds = 10;
constexpr std::size_t kPayload = 2200;

// The page polls every 10 ms until the bridge object exists, logs [seq, Date.now()] for each
// channel message, posts ready once its handler is set, and answers a negative seq by posting
// every arrival back as results.
const char* kPage = R"html(<!doctype html><meta charset="utf-8"><title>Mirel</title><script>
const arrivals = [];
function start() {
  const ipc = window.__MIREL_IPC__;
  if (!ipc) return setTimeout(start, 10);
  ipc.onChannel = (id, message) => {
    if (message.seq < 0) {
      ipc.post(JSON.stringify({ cmd: "results", args: { arrivals } }));
      return;
    }
    arrivals.push([message.seq, Date.now()]);
  };
  ipc.post(JSON.stringify({ cmd: "ready" }));
}
start();
</script>)html";

// Epoch milliseconds from the system clock, the same base as the page's Date.now(), so the two can
// be subtracted.
double wall_ms() {
  return std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch()).count();
}

double cpu_seconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Each message carries a 2200-character pcm string, so its serialised form is a little larger than
// that.
Json message(int seq) {
  return Json{{"type", "frame"}, {"seq", seq}, {"pcm", std::string(kPayload, 'A')}, {"rms", 0.125}};
}

// Sends (or only serialises) kRate messages a second for kSeconds; returns host CPU seconds per second.
double paced(const std::function<void(int)>& emit, std::vector<double>* sent_at) {
  const double cpu_before = cpu_seconds();
  const auto start = Clock::now();
  for (int seq = 0; seq < kRate * kSeconds; ++seq) {
    // Sleeps to an absolute schedule counted from start, so a late send does not push the later
    // ones back: seq 3 is due at 75,000 us.
    std::this_thread::sleep_until(start + std::chrono::microseconds(seq * 1'000'000 / kRate));
    // Stamped just before emit, so the measured delay includes the host's own send work.
    if (sent_at) (*sent_at)[seq] = wall_ms();
    emit(seq);
  }
  const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  // Process CPU, every thread included, divided by the elapsed wall time.
  return (cpu_seconds() - cpu_before) / elapsed;
}

struct Bench {
  std::unique_ptr<platform::linux_impl::GtkShell> shell;
  std::vector<double> sent_at = std::vector<double>(kRate * kSeconds);
  std::thread worker;
  double delivering_cpu = 0;
  double baseline_cpu = 0;
  GtkApplication* application = nullptr;

  void on_message(const std::string& text, const std::function<void(const std::string&)>& reply) {
    Json call = Json::parse(text, nullptr, false);
    // The reply goes out before the command is acted on, whatever the command is.
    reply(R"({"ok":null})");
    if (call["cmd"] == "ready") {
      // Sending starts only on ready, when the page's channel handler is already installed; the
      // worker runs off the GTK thread.
      worker = std::thread([this] { run(); });
    } else if (call["cmd"] == "results") {
      report(call["args"]["arrivals"]);
      g_application_quit(G_APPLICATION(application));
    }
  }

  void run() {
    // Baseline first: the serialisation a delivery needs, without the page.
    std::atomic<std::size_t> sink = 0;
    // Adding each script's length to an atomic keeps the built string in use.
    baseline_cpu = paced(
        [&](int seq) {
          std::string script = "window.__MIREL_IPC__.channel(1," + script_json(message(seq)) + ");";
          sink += script.size();
        },
        nullptr);
    // Channel id 1 on the window labelled main, the one on_activate creates.
    bridge::Channel channel(shell->outlet("main"), 1);
    delivering_cpu = paced([&](int seq) { channel.send(message(seq)); }, &sent_at);
    // The pause lets the last messages arrive before seq -1 asks the page for its results.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    channel.send(Json{{"seq", -1}});
  }

  void report(const Json& arrivals) {
    std::vector<double> delays;
    // Page arrival time minus host send time, in ms; at() rejects any seq outside the 400 slots.
    for (const auto& pair : arrivals) delays.push_back(pair[1].get<double>() - sent_at.at(pair[0].get<int>()));
    std::sort(delays.begin(), delays.end());
    auto at = [&](double q) {
      // The index is q*(n-1), truncated: with 400 delays the median is element 199 and p99 is
      // element 395.
      return delays.empty() ? 0.0 : delays[static_cast<std::size_t>(q * (delays.size() - 1))];
    };
    std::printf("channel delivery: %d messages of %zu bytes at %d/s for %d s\n", kRate * kSeconds, kPayload, kRate,
                kSeconds);
    std::printf("  delivered                       %zu of %d\n", delays.size(), kRate * kSeconds);
    std::printf("  host CPU, delivering            %.2f ms per second\n", delivering_cpu * 1000);
    std::printf("  host CPU, serialising only      %.2f ms per second\n", baseline_cpu * 1000);
    std::printf("  ratio delivering / serialising  %.2f\n", baseline_cpu > 0 ? delivering_cpu / baseline_cpu : 0.0);
    std::printf("  delivery delay                  median %.2f ms, p99 %.2f ms (page clock: whole ms)\n", at(0.5),
                at(0.99));
  }
};

void on_activate(GtkApplication* app, gpointer data) {
  auto* self = static_cast<Bench*>(data);
  platform::PageHost pages;
  pages.origin = "mirel://app";
  pages.content_security_policy = "default-src 'self' 'unsafe-inline'";
  // Serves the one page for whatever path is asked.
  pages.asset = [](std::string_view) {
    platform::Asset asset{"text/html", {}};
    asset.bytes.assign(kPage, kPage + std::strlen(kPage));
    return std::optional(asset);
  };
  pages.on_message = [self](const std::string&, std::string text, std::function<void(const std::string&)> reply) {
    self->on_message(text, reply);
  };
  pages.may_open_externally = [](const std::string&) { return false; };
  // Data and cache go under a mirel-bench folder in the system temp directory.
  auto dir = std::filesystem::temp_directory_path() / "mirel-bench";
  self->shell = std::make_unique<platform::linux_impl::GtkShell>(
      app, std::move(pages), platform::linux_impl::GtkShell::Options{dir, dir / "cache", false});
  platform::WindowSpec spec;
  spec.label = "main";
  spec.page = "index.html";
  spec.title = "Mirel";
  (void)self->shell->create_window(spec);
  (void)self->shell->show("main");
}

}  // namespace

int main() {
  Bench bench;
  platform::linux_impl::GObjectPtr<GtkApplication> application(
      gtk_application_new("ai.mirel.desktop.bench", G_APPLICATION_NON_UNIQUE));
  bench.application = application.get();
  g_signal_connect(application.get(), "activate", G_CALLBACK(on_activate), &bench);
  char program[] = "mirel-bench";
  char* argv[] = {program, nullptr};
  // Blocks until report() quits the application.
  const int status = g_application_run(G_APPLICATION(application.get()), 1, argv);
  if (bench.worker.joinable()) bench.worker.join();
  // _Exit skips static destructors and does not flush stdio, so the output is flushed here first.
  std::fflush(stdout);
  std::_Exit(status);
}
