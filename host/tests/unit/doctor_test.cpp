/*
 * Tests the mirel-doctor diagnostic tool. It covers parsing command lines into Options or a
 * UsageError with its message, and run_doctor's exit statuses and which stream gets each text. It
 * also covers the device listing built from fake audio endpoints, WAV header and file writing,
 * per-second level measurement, and the change list between two device snapshots.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "doctor/device_changes.h"
#include "doctor/doctor.h"
#include "doctor/doctor_options.h"
#include "doctor/level_meter.h"
#include "doctor/wav_file.h"
#include "fakes/fake_audio_endpoints.h"

namespace mirel::doctor {
namespace {

// One rejected command line and the exact message parse_options must give for it.
struct BadLine {
  std::vector<std::string> arguments;
  const char* message;
};

TEST(DoctorOptions, RejectsBadCommandLinesWithTheReason) {
  // --seconds needs a whole number from 1 to 3600 and belongs only to record. --app needs a
  // positive pid and excludes --output. Turning off both the mic and the output leaves nothing to
  // record.
  const BadLine cases[] = {
      {{"fix"}, "Unknown command \"fix\"."},
      {{"record", "--volume", "3"}, "Unknown option \"--volume\"."},
      {{"devices", "--seconds", "3"}, "--seconds belongs to the record command."},
      {{"record", "--seconds"}, "--seconds needs a value."},
      {{"record", "--seconds", "0"}, "--seconds takes a whole number from 1 to 3600."},
      {{"record", "--seconds", "3601"}, "--seconds takes a whole number from 1 to 3600."},
      {{"record", "--seconds", "2.5"}, "--seconds takes a whole number from 1 to 3600."},
      {{"record", "--app", "-4"}, "--app takes a process id (a number above 0)."},
      {{"record", "--app", "0"}, "--app takes a process id (a number above 0)."},
      {{"record", "--app", "12", "--output", "speakers"}, "Choose --output or --app, not both."},
      {{"record", "--mic", "none", "--output", "none"},
       "Nothing to record: the microphone and the other party's audio are both off."},
  };
  for (const auto& c : cases) {
    const auto parsed = parse_options(c.arguments);
    ASSERT_TRUE(std::holds_alternative<UsageError>(parsed)) << c.message;
    EXPECT_EQ(std::get<UsageError>(parsed).message, c.message);
  }
}

TEST(DoctorOptions, ReadsRecordChoices) {
  auto parsed = parse_options({"record", "--seconds", "3", "--mic", "none", "--app", "4242", "--dir", "out"});
  ASSERT_TRUE(std::holds_alternative<Options>(parsed));
  const auto& options = std::get<Options>(parsed);
  EXPECT_EQ(options.command, Command::Record);
  EXPECT_EQ(options.seconds, 3);
  // --mic none clears the mic choice.
  EXPECT_FALSE(options.mic);
  EXPECT_FALSE(options.output);  // the app replaces the output
  EXPECT_EQ(options.app_pid, 4242u);
  EXPECT_EQ(options.directory, "out");

  // No arguments, --help, or -h after a command all select Help.
  for (const auto& help : std::vector<std::vector<std::string>>{{}, {"--help"}, {"record", "-h"}}) {
    parsed = parse_options(help);
    ASSERT_TRUE(std::holds_alternative<Options>(parsed));
    EXPECT_EQ(std::get<Options>(parsed).command, Command::Help);
  }
}

TEST(DoctorRun, ExitStatusesAndWhereTheTextsGo) {
  auto endpoints = std::make_shared<platform::fake::FakeAudioEndpoints>();
  DoctorBackend backend;
  backend.endpoints = endpoints;
  std::ostringstream out, err;
  EXPECT_EQ(run_doctor(backend, {"--help"}, out, err), kExitOk);
  EXPECT_NE(out.str().find("Usage: mirel-doctor COMMAND"), std::string::npos);
  EXPECT_TRUE(err.str().empty());

  // Only out needs clearing, since err was just checked to be empty. After the usage failure, err
  // holds exactly the reason plus a pointer to --help, and out stays empty.
  out.str("");
  EXPECT_EQ(run_doctor(backend, {"record", "--seconds", "x"}, out, err), kExitUsage);
  EXPECT_EQ(err.str(),
            "mirel-doctor: --seconds takes a whole number from 1 to 3600.\n"
            "Run \"mirel-doctor --help\" for the commands and options.\n");
  EXPECT_TRUE(out.str().empty());
}

TEST(DoctorRun, DevicesListsBothDirectionsDefaultsFirst) {
  auto endpoints = std::make_shared<platform::fake::FakeAudioEndpoints>();
  using platform::AudioDirection;
  using platform::AudioRole;
  // The console and communications defaults on the input side differ, so each microphone carries
  // one tag while the single output carries both. Built-in Mic prints first although USB Mic was
  // listed first, because defaults come first.
  endpoints->set_devices(AudioDirection::Input, {{"usb", "USB Mic"}, {"mic", "Built-in Mic"}});
  endpoints->set_default(AudioDirection::Input, AudioRole::Console, "mic");
  endpoints->set_default(AudioDirection::Input, AudioRole::Communications, "usb");
  endpoints->set_devices(AudioDirection::Output, {{"spk", "Speakers"}});
  endpoints->set_default(AudioDirection::Output, AudioRole::Console, "spk");
  endpoints->set_default(AudioDirection::Output, AudioRole::Communications, "spk");
  DoctorBackend backend;
  backend.endpoints = endpoints;
  std::ostringstream out, err;
  ASSERT_EQ(run_doctor(backend, {"devices"}, out, err), kExitOk) << err.str();
  EXPECT_EQ(out.str(),
            "Microphones:\n"
            "  Built-in Mic  (default)\n      id: mic\n"
            "  USB Mic  (communications)\n      id: usb\n"
            "Outputs:\n"
            "  Speakers  (default, communications)\n      id: spk\n");

  // When listing fails, the run returns kExitFailed and writes the failure text, prefixed with
  // what failed, to err.
  endpoints->set_failure("Connection refused (0x80040100)");
  out.str("");
  EXPECT_EQ(run_doctor(backend, {"devices"}, out, err), kExitFailed);
  EXPECT_EQ(err.str(), "Couldn't list audio devices: Connection refused (0x80040100)\n");
}

TEST(DoctorWav, HeaderDescribes16kMono16BitAndGrowsWithTheData) {
  // The header for 16000 samples must match the expected bytes exactly, and it is always 44 bytes
  // long.
  const auto header = wav_header(16000);
  ASSERT_EQ(header.size(), 44u);
  const std::string expected(
      "RIFF\x24\x7D\x00\x00WAVEfmt \x10\x00\x00\x00\x01\x00\x01\x00\x80\x3E\x00\x00"
      "\x00\x7D\x00\x00\x02\x00\x10\x00"
      "data\x00\x7D\x00\x00",
      44);
  EXPECT_EQ(header, expected);

  const auto path = std::filesystem::path(testing::TempDir()) / "doctor-test.wav";
  {
    // The scope closes the file before it is read back. The header read back must describe all 4
    // samples appended.
    auto wav = WavFile::create(path);
    ASSERT_TRUE(wav) << wav.error();
    const std::int16_t samples[] = {1, -2, 32767};
    ASSERT_TRUE(wav->append(samples));
    // A span of length one appends only the first sample again.
    ASSERT_TRUE(wav->append(std::span(samples, 1)));
    EXPECT_EQ(wav->samples(), 4u);
  }
  std::string bytes;
  {
    std::ifstream in(path, std::ios::binary);  // closed before the removal, which Windows needs
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  std::filesystem::remove(path);
  EXPECT_EQ(bytes, wav_header(4) + std::string("\x01\x00\xFE\xFF\xFF\x7F\x01\x00", 8));

  // Creating a file inside a directory that does not exist fails with a message starting "Couldn't
  // write ".
  auto refused = WavFile::create(std::filesystem::path(testing::TempDir()) / "no-such-dir" / "x.wav");
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.error().find("Couldn't write "), std::string::npos);
}

TEST(DoctorLevels, MeasuresWholeSecondsAndTheRest) {
  LevelMeter meter;
  std::vector<std::int16_t> loud(LevelMeter::kSecond, 16384);  // half scale, -6 dBFS
  // One full-scale negative sample lifts the peak to 1.0, while the RMS over the second stays near
  // 0.5.
  loud[5] = -32768;
  meter.add(loud);
  // Half a second of silence stays partial, because take_seconds returns only complete seconds and
  // only once. total still counts all 1.5 seconds of samples.
  meter.add(std::vector<std::int16_t>(LevelMeter::kSecond / 2, 0));
  const auto seconds = meter.take_seconds();
  ASSERT_EQ(seconds.size(), 1u);
  EXPECT_FLOAT_EQ(seconds[0].peak, 1.0f);
  EXPECT_NEAR(seconds[0].rms, 0.5, 0.001);
  EXPECT_TRUE(meter.take_seconds().empty());
  ASSERT_TRUE(meter.partial());
  EXPECT_EQ(meter.partial()->samples, LevelMeter::kSecond / 2);
  EXPECT_EQ(meter.partial()->peak, 0.0f);
  EXPECT_EQ(meter.total().samples, LevelMeter::kSecond * 3 / 2);
  // Nonzero samples were seen, so this meter is not digitally silent. A meter fed only zeros is,
  // and dbfs renders 0.5 as -6.0 dBFS and zero as silent.
  EXPECT_FALSE(meter.digital_silence());

  LevelMeter quiet;
  quiet.add(std::vector<std::int16_t>(100, 0));
  EXPECT_TRUE(quiet.digital_silence());
  EXPECT_EQ(dbfs(0.5f), "-6.0 dBFS");
  EXPECT_EQ(dbfs(0.0f), "silent");
}

TEST(DoctorDevices, ReportsArrivalsDeparturesAndMovedDefaults) {
  // Each device entry reads as id, name, console-default flag and communications flag, as the
  // expected texts show.
  const DeviceSnapshot before{{{"mic", "Mic", true, true}}, {{"spk", "Speakers", true, true}, {"hs", "Headset"}}};
  EXPECT_TRUE(device_changes(before, before).empty());
  const DeviceSnapshot after{{{"mic", "Mic", true, true}, {"usb", "USB Mic"}}, {{"hs", "Headset", true, true}}};
  EXPECT_EQ(device_changes(before, after), (std::vector<std::string>{
                                               "microphone added: \"USB Mic\" (usb)",
                                               "output removed: \"Speakers\" (spk)",
                                               "default output is now \"Headset\" (hs)",
                                               "communications output is now \"Headset\" (hs)",
                                           }));
  const DeviceSnapshot gone{{}, {}};
  // When the default microphone disappears, the default line says none. No communications line
  // follows because that flag was false before.
  EXPECT_EQ(device_changes(DeviceSnapshot{{{"mic", "Mic", true, false}}, {}}, gone),
            (std::vector<std::string>{"microphone removed: \"Mic\" (mic)", "default microphone is now none"}));
}

}  // namespace
}  // namespace mirel::doctor
