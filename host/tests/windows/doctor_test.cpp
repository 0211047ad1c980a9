// mirel-doctor on the Windows audio backends: under Wine, a tone played into the virtual
// microphone's feed is recorded to a WAV file at its level; the other party's source is recorded
// or, where the system cannot (Wine has no loopback), named with the system's text.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "app/windows/windows_backends.h"
#include "doctor/doctor.h"
#include "doctor/wav_file.h"
#include "wasapi_test_support.h"

namespace mirel::doctor {
namespace {

constexpr float kAmplitude = 8000;

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// RMS of a mono 16-bit file's samples, full scale 1.0.
double rms_of(const std::string& wav) {
  double sum = 0;
  const std::size_t count = (wav.size() - 44) / 2;
  for (std::size_t i = 0; i < count; ++i) {
    const auto low = static_cast<std::uint8_t>(wav[44 + 2 * i]);
    const auto high = static_cast<std::uint8_t>(wav[45 + 2 * i]);
    const double sample = static_cast<std::int16_t>(low | (high << 8)) / 32768.0;
    sum += sample * sample;
  }
  return count ? std::sqrt(sum / static_cast<double>(count)) : 0;
}

TEST(DoctorOnWindows, RecordsTheMicrophoneToneAndNamesWhatTheOtherSourceAnswered) {
  test::TonePlayer tone("Virtual Microphone Feed", 440, kAmplitude);
  ASSERT_EQ(tone.error(), "");
  const DoctorBackend backend = doctor_backend(app::windows_capture_backend());
  const auto folder = std::filesystem::path(testing::TempDir()) / "mirel-doctor-test";
  std::filesystem::remove_all(folder);

  std::ostringstream out, err;
  const int status = run_doctor(
      backend, {"record", "--seconds", "2", "--mic", "Virtual Microphone", "--dir", folder.string()}, out, err);
  std::printf("%s%s", out.str().c_str(), err.str().c_str());

  const auto mic = read_file(folder / "microphone.wav");
  ASSERT_EQ(mic.size(), 44u + 2 * 32000u) << out.str();
  EXPECT_EQ(mic.substr(0, 44), wav_header(32000));
  // The first moments may still be silent; the tone's level shows over the whole two seconds.
  EXPECT_NEAR(rms_of(mic), test::sine_rms(kAmplitude), test::sine_rms(kAmplitude) * 0.15);
  EXPECT_NE(out.str().find("Microphone: active \"Virtual Microphone\""), std::string::npos) << out.str();

  if (status == kExitOk) {
    EXPECT_EQ(read_file(folder / "other-party.wav").size(), 44u + 2 * 32000u);
  } else {
    EXPECT_EQ(status, kExitFailed);
    EXPECT_EQ(err.str().rfind("System audio ", 0), 0u) << err.str();
    EXPECT_NE(out.str().find("System audio: not recorded: System audio "), std::string::npos) << out.str();
    EXPECT_FALSE(std::filesystem::exists(folder / "other-party.wav"));
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace mirel::doctor
