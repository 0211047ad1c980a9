/*
 * Checks the pure pieces of capture event handling. These are the JSON that audio_event_json
 * builds for frame, status and error events, the base64 PCM encoding, the start result JSON,
 * EventSink's handling of a send that throws, FrameAssembler cutting fixed-size frames from
 * appended samples, and parse_device_selector's trimming and keyword rules.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "audio/audio_event.h"
#include "audio/capture_start_result.h"
#include "audio/device_selector.h"
#include "audio/frame_assembler.h"

namespace mirel::audio {
namespace {

struct RmsCase {
  const char* name;
  // Every sample in the frame takes this value, so the RMS is just its magnitude over 32768.
  std::int16_t value;
  std::string rms_text;
};

class FrameRmsTest : public testing::TestWithParam<RmsCase> {};

TEST_P(FrameRmsTest, ConstantFrameHasTheExpectedLevelAndFullSizePcm) {
  std::vector<std::int16_t> samples(kFrameSamples, GetParam().value);
  const auto json = audio_event_json(FrameEvent{1, samples});
  // The pcm value is spliced in from the output itself, so this compares only the key order and
  // the printed rms: -32768 gives 1, 16384 gives 0.5, and 1 gives 1/32768, printed as
  // 3.0517578e-05.
  EXPECT_EQ(json.dump(), R"({"kind":"frame","channel":1,"pcm":")" + json["pcm"].get<std::string>() + R"(","rms":)" +
                             GetParam().rms_text + "}");
  // 1,600 PCM bytes encode to ceil(1600 / 3) × 4 = 534 × 4 = 2136 base64 characters.
  EXPECT_EQ(json["pcm"].get<std::string>().size(), 2136u);
}

INSTANTIATE_TEST_SUITE_P(Levels, FrameRmsTest,
                         testing::Values(RmsCase{"silence", 0, "0"}, RmsCase{"full_scale_negative", -32768, "1"},
                                         RmsCase{"half", 16384, "0.5"}, RmsCase{"one_lsb", 1, "3.0517578e-05"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AudioEventTest, PcmIsLittleEndianStandardBase64WithPadding) {
  // Samples are written low byte first: 0x0201 becomes 01 02, -1 becomes FF FF, and 0x7F00 becomes
  // 00 7F. Six bytes make two full groups, so there is no padding.
  const std::vector<std::int16_t> samples{0x0201, -1, 0x7F00};
  EXPECT_EQ(encode_pcm(samples), "AQL//wB/");
  // One sample is two bytes, which leaves one short group and a single "=".
  EXPECT_EQ(encode_pcm(std::vector<std::int16_t>{0x0041}), "QQA=");
  // 1,600 bytes: 533 full groups and one byte left, hence "==".
  const auto pcm = encode_pcm(std::vector<std::int16_t>(kFrameSamples, 0x1234));
  // Each 0x1234 sample is written 34 12, so the lone final byte is 0x12 and encodes as "Eg==".
  EXPECT_EQ(pcm.substr(pcm.size() - 4), "Eg==");
}

TEST(AudioEventTest, StatusAndErrorKeepTheirKeyOrder) {
  EXPECT_EQ(audio_event_json(StatusEvent{0, StatusState::Switched, "Headset"}).dump(),
            R"({"kind":"status","channel":0,"state":"switched","device":"Headset"})");
  EXPECT_EQ(audio_event_json(StatusEvent{1, StatusState::Lost, ""}).dump(),
            R"({"kind":"status","channel":1,"state":"lost","device":""})");
  EXPECT_EQ(audio_event_json(ErrorEvent{1, "gone"}).dump(), R"({"kind":"error","channel":1,"message":"gone"})");
}

TEST(AudioEventTest, StartResultKeysAndNulls) {
  EXPECT_EQ(capture_start_result_json({false, true, "Microphone unavailable: x", std::nullopt}).dump(),
            R"({"mic":false,"system":true,"micError":"Microphone unavailable: x","systemError":null})");
}

TEST(AudioEventTest, SinkSwallowsFailedSends) {
  // The sink catches a send that throws, so a page that has gone cannot break the capture thread
  // that reports the status.
  EventSink sink([](const Json&) { throw std::runtime_error("page gone"); });
  EXPECT_NO_THROW(sink.status(0, StatusState::Active, "Mic"));
}

TEST(FrameAssemblerTest, CutsFramesInOrderAndKeepsTheRest) {
  std::vector<std::vector<std::int16_t>> frames;
  {
    FrameAssembler assembler([&](std::span<const std::int16_t> f) { frames.emplace_back(f.begin(), f.end()); });
    std::vector<std::int16_t> ramp(1000);
    std::iota(ramp.begin(), ramp.end(), 0);
    // With 800-sample frames, a 1000-sample ramp completes one frame (0..799) and buffers
    // 800..999.
    assembler.append(ramp);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(assembler.buffered(), 200u);
    // 200 buffered samples plus 1500 zeros make 1700, which is two frames with 100 left over; the
    // second frame starts with the ramp's tail.
    assembler.append_zeros(1500);  // completes a second frame and a third
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[1][0], 800);
    EXPECT_EQ(frames[1][199], 999);
    EXPECT_EQ(frames[1][200], 0);
    EXPECT_EQ(assembler.buffered(), 100u);
  }
  // Destroying the assembler does not flush the partial frame.
  EXPECT_EQ(frames.size(), 3u) << "the partial frame is dropped, never sent";
  for (const auto& frame : frames) EXPECT_EQ(frame.size(), kFrameSamples);
}

struct SelectorCase {
  std::optional<std::string> text;
  DeviceSelector expected;
};

class DeviceSelectorTest : public testing::TestWithParam<SelectorCase> {};

TEST_P(DeviceSelectorTest, Parses) { EXPECT_EQ(parse_device_selector(GetParam().text), GetParam().expected); }

using Kind = DeviceSelector::Kind;
// Whitespace is trimmed, including U+3000 and U+00A0, and the keyword "default" is case-sensitive.
// Absent, blank or "default" gives the default selector, "communications" gives Communications,
// and any other text, such as "Default", is a Device name. Spaces inside the name are kept.
INSTANTIATE_TEST_SUITE_P(
    Texts, DeviceSelectorTest,
    testing::Values(SelectorCase{std::nullopt, {}}, SelectorCase{"", {}}, SelectorCase{" \t\n", {}},
                    SelectorCase{"default", {}}, SelectorCase{"\u3000default\u00A0", {}},
                    SelectorCase{"communications", {Kind::Communications, ""}},
                    SelectorCase{"Default", {Kind::Device, "Default"}},
                    SelectorCase{" alsa_input.usb-Mic \u2003", {Kind::Device, "alsa_input.usb-Mic"}},
                    SelectorCase{"Micro\u00A0phone", {Kind::Device, "Micro\u00A0phone"}}));

}  // namespace
}  // namespace mirel::audio
