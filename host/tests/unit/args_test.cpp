/*
 * A table-driven test of ArgReader, which reads typed values out of a command's JSON arguments and
 * records an error naming the key and the command. Each row runs its reads against a reader built
 * for save_token. The test then checks either that the reader stayed ok or that its recorded
 * message matches exactly. The rows cover missing and null keys, wrong JSON types, integers
 * outside an unsigned range, floats offered for integers, and channel strings. They also cover
 * arguments that are not an object, which read like a missing key.
 */
#include <gtest/gtest.h>

#include "bridge/args.h"

namespace mirel::bridge {
namespace {

// One row: its name becomes the test's suffix, args is parsed as JSON, read performs the
// extractions and expected holds the exact message.
struct ArgCase {
  const char* name;
  const char* args;
  std::function<void(ArgReader&)> read;
  const char* expected;  // empty: no error
};

class ArgExtraction : public testing::TestWithParam<ArgCase> {};

// The reader keeps only its first failure: in first_failure_wins the missing a is reported even
// though reading b then fails too.
TEST_P(ArgExtraction, ReportsTheFirstProblemExactly) {
  const ArgCase& c = GetParam();
  Json args = Json::parse(c.args);
  ArgReader reader("save_token", args);
  c.read(reader);
  // Every row gives a non-null expected, so building a string from it is defined; with an empty
  // text, a failure still prints the reader's message.
  if (std::string(c.expected).empty()) {
    EXPECT_TRUE(reader.ok()) << reader.error().message;
  } else {
    ASSERT_FALSE(reader.ok());
    EXPECT_EQ(reader.error().message, c.expected);
  }
}

// The value read is discarded; only the error it leaves behind on the reader is compared.
const auto read_token = [](ArgReader& r) { (void)r.required<std::string>("token"); };

// Worked numbers from the rows: 4294967296 is one past the u32 maximum and is refused as an
// invalid value, -1 fails u64 the same way, while an integer 3 is accepted for a double.
INSTANTIATE_TEST_SUITE_P(
    Table, ArgExtraction,
    testing::Values(
        ArgCase{"missing", R"({})", read_token,
                "invalid args `token` for command `save_token`: command save_token missing required key token"},
        ArgCase{"wrong_type", R"({"token": 5})", read_token,
                "invalid args `token` for command `save_token`: invalid type: integer `5`, expected a string"},
        ArgCase{"null_for_required", R"({"token": null})", read_token,
                "invalid args `token` for command `save_token`: invalid type: null, expected a string"},
        ArgCase{"extra_keys_ignored", R"({"token": "t", "other": [1, 2]})", read_token, ""},
        ArgCase{"null_optional", R"({"micDeviceId": null})",
                [](ArgReader& r) { EXPECT_FALSE(r.optional<std::string>("micDeviceId").has_value()); }, ""},
        ArgCase{"absent_optional", R"({})",
                [](ArgReader& r) { EXPECT_FALSE(r.optional<std::uint32_t>("systemProcessId").has_value()); }, ""},
        ArgCase{"optional_wrong_type", R"({"systemProcessId": "12"})",
                [](ArgReader& r) { (void)r.optional<std::uint32_t>("systemProcessId"); },
                "invalid args `systemProcessId` for command `save_token`: invalid type: string \"12\", expected u32"},
        ArgCase{"negative_unsigned", R"({"captureId": -1})",
                [](ArgReader& r) { (void)r.required<std::uint64_t>("captureId"); },
                "invalid args `captureId` for command `save_token`: invalid value: integer `-1`, expected u64"},
        ArgCase{"u32_overflow", R"({"pid": 4294967296})", [](ArgReader& r) { (void)r.required<std::uint32_t>("pid"); },
                "invalid args `pid` for command `save_token`: invalid value: integer `4294967296`, expected u32"},
        ArgCase{"float_for_integer", R"({"pid": 1.5})", [](ArgReader& r) { (void)r.required<std::int32_t>("pid"); },
                "invalid args `pid` for command `save_token`: invalid type: floating point `1.5`, expected i32"},
        ArgCase{"bool_wrong", R"({"shield": "yes"})", [](ArgReader& r) { (void)r.required<bool>("shield"); },
                "invalid args `shield` for command `save_token`: invalid type: string \"yes\", expected a boolean"},
        ArgCase{"integer_for_float", R"({"x": 3})", [](ArgReader& r) { EXPECT_EQ(r.required<double>("x"), 3.0); }, ""},
        ArgCase{"map_for_string", R"({"token": {}})", read_token,
                "invalid args `token` for command `save_token`: invalid type: map, expected a string"},
        ArgCase{"first_failure_wins", R"({"b": 1})",
                [](ArgReader& r) {
                  (void)r.required<std::string>("a");
                  (void)r.required<std::string>("b");
                },
                "invalid args `a` for command `save_token`: command save_token missing required key a"},
        ArgCase{"channel_ok", R"({"onEvent": "__CHANNEL__:42"})",
                [](ArgReader& r) { EXPECT_EQ(r.required<Channel>("onEvent").id(), 42u); }, ""},
        ArgCase{"channel_malformed", R"({"onEvent": "__CHANNEL__:x"})",
                [](ArgReader& r) { (void)r.required<Channel>("onEvent"); },
                "invalid args `onEvent` for command `save_token`: invalid value: string \"__CHANNEL__:x\", expected "
                "a string starting with __CHANNEL__:"},
        ArgCase{"args_not_an_object", R"([1])", read_token,
                "invalid args `token` for command `save_token`: command save_token missing required key token"}),
    [](const testing::TestParamInfo<ArgCase>& info) { return info.param.name; });

}  // namespace
}  // namespace mirel::bridge
