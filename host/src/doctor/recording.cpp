/*
 * Runs one recording session. prepare_files creates the folder and one WAV file per chosen source.
 * start_channels then launches a capture thread per channel through the app's endpoint or app
 * capture jobs, and those threads push JSON events into an EventQueue. The main thread polls that
 * queue every 100 ms: it writes frame samples to each channel's WavFile, meters them and prints
 * per-second levels, status and error lines, and once a second it prints device changes. When
 * every started channel has its samples or the deadline passes, the shared stop flag ends the
 * threads, they are joined, and the summary decides the exit status.
 */
#include "doctor/recording.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <ostream>
#include <thread>
#include <utility>

#include "audio/app_capture.h"
#include "audio/audio_event.h"
#include "audio/device_selector.h"
#include "audio/endpoint_capture.h"
#include "common/base64.h"
#include "doctor/device_changes.h"
#include "doctor/level_meter.h"
#include "doctor/wav_file.h"

namespace mirel::doctor {

namespace {

using Clock = std::chrono::steady_clock;

// This sets how often events are drained, which is how late a printed line can be.
constexpr auto kPollEvery = std::chrono::milliseconds(100);
constexpr auto kDevicesEvery = std::chrono::seconds(1);
// This is extra time after the requested length for a source whose audio arrives slower than real
// time.
constexpr auto kGrace = std::chrono::seconds(5);

// What the capture threads send, kept until the main thread takes it.
class EventQueue {
 public:
  // Each sink holds its own copy of the shared state, so a detached capture thread can still push
  // events after the Recorder and its queue are gone.
  audio::EventSink sink() {
    auto shared = shared_;
    return audio::EventSink([shared](const Json& event) {
      std::lock_guard lock(shared->mutex);
      shared->events.push_back(event);
    });
  }
  // The whole deque is swapped out under the lock. The events are then handled without holding the
  // mutex, so capture threads wait only for the swap.
  std::deque<Json> take() {
    std::lock_guard lock(shared_->mutex);
    return std::exchange(shared_->events, {});
  }

 private:
  struct Shared {
    std::mutex mutex;
    std::deque<Json> events;
  };
  std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
};

// One source being recorded.
struct Channel {
  // This is the channel number that capture events carry in their "channel" field, either
  // kMicChannel or kSystemChannel.
  int number = 0;
  std::string label;  // as the app's texts name it: "Microphone", "System audio", "App audio"
  std::filesystem::path file;
  std::optional<WavFile> wav;
  LevelMeter meter;
  std::string device;
  // The thread is set only when the start report said Started. Elsewhere, its presence means "this
  // source was recorded".
  std::optional<std::thread> thread;
  std::string failure;  // why it did not start or stopped writing
  int seconds = 0;      // whole seconds reported so far
};

// The elapsed time is padded to six characters with one decimal, for example 12.34 s prints as "
// 12.3 s".
std::string seconds_text(Clock::duration elapsed) {
  char text[32];
  std::snprintf(text, sizeof text, "%6.1f s",
                std::chrono::duration_cast<std::chrono::duration<double>>(elapsed).count());
  return text;
}

// Both directions must be read; otherwise the result is nullopt, so a half-read list is never
// compared with a full one.
std::optional<DeviceSnapshot> snapshot(platform::AudioEndpoints& endpoints) {
  auto inputs = endpoints.list(platform::AudioDirection::Input);
  auto outputs = endpoints.list(platform::AudioDirection::Output);
  if (!inputs || !outputs) return std::nullopt;
  return DeviceSnapshot{std::move(*inputs), std::move(*outputs)};
}

// Each byte pair becomes one sample with the first byte as the low 8 bits, so 0x34, 0x12 gives
// 0x1234. A trailing odd byte is ignored, and text that fails to decode gives no samples.
std::vector<std::int16_t> decode_pcm(const std::string& text) {
  std::vector<std::int16_t> samples;
  auto bytes = base64_decode(text);
  if (!bytes) return samples;
  samples.reserve(bytes->size() / 2);
  for (std::size_t i = 0; i + 1 < bytes->size(); i += 2)
    samples.push_back(static_cast<std::int16_t>((*bytes)[i] | ((*bytes)[i + 1] << 8)));
  return samples;
}

// Starts a channel thread running `body` and waits for its start report.
template <class Body>
void start(Channel& channel, std::chrono::milliseconds wait, Body body) {
  auto [sender, receiver] = audio::make_one_shot<audio::StartReport>();
  std::thread thread([body = std::move(body), sender = std::move(sender)]() mutable { body(std::move(sender)); });
  // The wait lasts at most `wait`; a thread that has not reported by then leaves `report` empty.
  auto report = receiver.wait_for(wait);
  if (report && std::holds_alternative<audio::Started>(*report)) {
    channel.thread = std::move(thread);
    return;
  }
  // A thread that failed ends by itself; a late one ends at the stop flag.
  thread.detach();
  channel.failure = report ? std::get<std::string>(*report) : channel.label + " didn't start";
}

class Recorder {
 public:
  Recorder(const DoctorBackend& backend, const Options& options, std::ostream& out, std::ostream& err)
      : backend_(backend), options_(options), out_(out), err_(err) {}

  int run() {
    if (!prepare_files()) return kExitFailed;
    // The baseline is taken before capture starts, so every device change during the recording is
    // printed against it.
    devices_ = snapshot(*backend_.endpoints);
    start_channels();
    bool any = false;
    for (auto& channel : channels_) {
      if (channel.thread) {
        any = true;
        continue;
      }
      err_ << channel.failure << '\n';
      // No empty file is left behind for a source that was not recorded.
      channel.wav.reset();
      // The error_code overload does not throw, so a file that cannot be removed does not stop the
      // recording.
      std::error_code ignored;
      std::filesystem::remove(channel.file, ignored);
    }
    // If no source started, nothing is recorded and the result is failure.
    if (!any) return kExitFailed;

    out_ << "Recording " << options_.seconds << " s:";
    for (const auto& channel : channels_)
      if (channel.thread) out_ << "  " << channel.label << " -> " << channel.file.string();
    out_ << '\n';
    // Each file gets exactly the time asked for; a source that falls behind gets some grace.
    const auto end = began_ + std::chrono::seconds(options_.seconds) + kGrace;
    // The next device check is advanced by whole seconds from the previous target rather than from
    // now, so late wakeups do not shift later checks.
    auto next_devices = began_ + kDevicesEvery;
    // The loop ends early once every started channel has all its samples. For 10 s that is 160000
    // samples each, with the deadline at 15 s.
    while (Clock::now() < end && !all_full()) {
      std::this_thread::sleep_for(kPollEvery);
      take_events();
      if (Clock::now() >= next_devices) {
        watch_devices();
        next_devices += kDevicesEvery;
      }
    }
    // The flag is shared with every job, including threads detached after a late start, which end
    // on it as well.
    stop_->store(true);
    for (auto& channel : channels_)
      if (channel.thread) channel.thread->join();
    // This drains events pushed between the last poll and the threads ending.
    take_events();
    return summary();
  }

 private:
  bool prepare_files() {
    std::error_code error;
    std::filesystem::create_directories(options_.directory, error);
    if (error) {
      err_ << "Couldn't create " << options_.directory << ": " << error.message() << '\n';
      return false;
    }
    const std::filesystem::path folder(options_.directory);
    auto add = [&](int number, std::string label, std::filesystem::path file) {
      Channel& channel = channels_.emplace_back();
      channel.number = number;
      channel.label = std::move(label);
      channel.file = std::move(file);
    };
    if (options_.mic) add(audio::kMicChannel, "Microphone", folder / "microphone.wav");
    // An application pid replaces the output, and both are written to the same "other-party.wav"
    // channel.
    if (options_.output || options_.app_pid)
      add(audio::kSystemChannel, options_.app_pid ? "App audio" : "System audio", folder / "other-party.wav");
    for (auto& channel : channels_) {
      auto wav = WavFile::create(channel.file);
      if (!wav) {
        err_ << wav.error() << '\n';
        return false;
      }
      channel.wav.emplace(std::move(*wav));
    }
    return true;
  }

  void start_channels() {
    began_ = Clock::now();
    const auto wait = backend_.capture->start_wait;
    for (auto& channel : channels_) {
      // The microphone always uses endpoint capture. The other channel uses endpoint loopback
      // unless an application pid was given, in which case it uses app capture.
      if (channel.number == audio::kMicChannel || !options_.app_pid) {
        const bool loopback = channel.number == audio::kSystemChannel;
        audio::EndpointCaptureJob job{channel.number,
                                      channel.label,
                                      loopback,
                                      audio::parse_device_selector(loopback ? options_.output : options_.mic),
                                      backend_.capture,
                                      queue_.sink(),
                                      stop_,
                                      std::nullopt};
        start(channel, wait, [job = std::move(job)](audio::ReportSender starter) mutable {
          // The job gets its report sender inside the new thread, so its Started or failure report
          // reaches this channel's one-shot.
          job.starter.emplace(std::move(starter));
          audio::run_endpoint_capture(std::move(job));
        });
      } else {
        std::optional<std::string> exe;
        // An executable path is passed only when the process table has an entry for the pid;
        // otherwise the job gets nullopt.
        if (auto entry = backend_.processes->entry(*options_.app_pid)) exe = entry->exe;
        audio::AppCaptureJob job{*options_.app_pid, exe, backend_.capture, queue_.sink(), stop_, std::nullopt};
        start(channel, wait, [job = std::move(job)](audio::ReportSender starter) mutable {
          job.starter.emplace(std::move(starter));
          audio::run_app_capture(std::move(job));
        });
      }
    }
    // The start time is reset after every start wait, so elapsed times and the deadline count from
    // when capture is running.
    began_ = Clock::now();
  }

  // This is the number of samples each file must reach, for example 10 s × 16000 = 160000.
  std::uint64_t wanted() const { return static_cast<std::uint64_t>(options_.seconds) * WavFile::kRate; }

  bool all_full() const {
    for (const auto& channel : channels_)
      if (channel.thread && channel.meter.total().samples < wanted()) return false;
    return true;
  }

  Channel* channel(int number) {
    for (auto& c : channels_)
      if (c.number == number) return &c;
    return nullptr;
  }

  void take_events() {
    for (const Json& event : queue_.take()) {
      // Events with no channel field (-1) or an unknown number match no channel and are dropped.
      Channel* target = channel(event.value("channel", -1));
      if (!target) continue;
      const std::string kind = event.value("kind", "");
      if (kind == "frame") {
        auto samples = decode_pcm(event.value("pcm", ""));
        // Frames are trimmed so the total never passes the wanted count. With 160000 wanted and
        // 159000 already counted, a 1600-sample frame keeps 1000. Because of this cap, the
        // subtraction never goes below zero.
        samples.resize(std::min<std::uint64_t>(samples.size(), wanted() - target->meter.total().samples));
        if (samples.empty()) continue;
        // After a write fails the file is no longer written, but metering continues, so the
        // summary still shows the duration and levels that arrived.
        if (target->wav && target->failure.empty()) {
          if (auto written = target->wav->append(samples); !written) {
            target->failure = written.error();
            err_ << target->failure << '\n';
          }
        }
        target->meter.add(samples);
        for (const Level& second : target->meter.take_seconds()) {
          out_ << "  second " << ++target->seconds << "  " << target->label << "  peak " << dbfs(second.peak)
               << "  RMS " << dbfs(second.rms) << '\n';
        }
      } else if (kind == "status") {
        const std::string state = event.value("state", "");
        const std::string device = event.value("device", "");
        // The last non-empty device name is kept for the summary.
        if (!device.empty()) target->device = device;
        out_ << seconds_text(Clock::now() - began_) << "  " << target->label << ": " << state
             << (device.empty() ? "" : " \"" + device + "\"") << '\n';
      } else if (kind == "error") {
        out_ << seconds_text(Clock::now() - began_) << "  " << target->label << ": " << event.value("message", "")
             << '\n';
      }
    }
  }

  void watch_devices() {
    auto now = snapshot(*backend_.endpoints);
    // When a snapshot fails, the old baseline stays, so the next successful check reports the
    // changes across both intervals.
    if (!now) return;
    if (devices_)
      for (const auto& line : device_changes(*devices_, *now))
        out_ << seconds_text(Clock::now() - began_) << "  " << line << '\n';
    devices_ = std::move(now);
  }

  // A source that did not start, a write failure, no audio or a short file each make the status a
  // failure. All-zero audio only prints a warning.
  int summary() {
    int status = kExitOk;
    out_ << "Summary:\n";
    for (const auto& channel : channels_) {
      out_ << "  " << channel.label;
      if (!channel.device.empty()) out_ << " \"" << channel.device << "\"";
      if (!channel.thread) {
        out_ << ": not recorded: " << channel.failure << '\n';
        status = kExitFailed;
        continue;
      }
      const Level total = channel.meter.total();
      char duration[32];
      // The duration is counted from samples, not wall time, for example 160000 samples gives
      // "10.00 s".
      std::snprintf(duration, sizeof duration, "%.2f s", static_cast<double>(total.samples) / WavFile::kRate);
      out_ << ": " << duration << ", peak " << dbfs(total.peak) << ", RMS " << dbfs(total.rms) << " -> "
           << channel.file.string() << '\n';
      if (!channel.failure.empty()) status = kExitFailed;
      if (total.samples == 0) {
        err_ << channel.label << ": no audio arrived while recording.\n";
        status = kExitFailed;
      } else if (total.samples < wanted()) {
        err_ << channel.label << ": audio arrived slower than real time; the file is short.\n";
        status = kExitFailed;
      } else if (channel.meter.digital_silence()) {
        err_ << channel.label << ": every sample was 0 (silence); nothing played, or the device is muted.\n";
      }
    }
    return status;
  }

  // These fields are held by reference; record builds the Recorder as a temporary that ends before
  // its arguments do.
  const DoctorBackend& backend_;
  const Options& options_;
  std::ostream& out_;
  std::ostream& err_;
  std::vector<Channel> channels_;
  EventQueue queue_;
  audio::StopFlag stop_ = audio::make_stop_flag();
  std::optional<DeviceSnapshot> devices_;
  Clock::time_point began_;
};

}  // namespace

int record(const DoctorBackend& backend, const Options& options, std::ostream& out, std::ostream& err) {
  return Recorder(backend, options, out, err).run();
}

}  // namespace mirel::doctor
