/*
 * Tests the screenshot request handshake, in which begin_request, current_request, check_request,
 * clear_request and take_request_on_close all act on one SelectorRequests state and most of them
 * take the calling window's name. The first test walks a table of steps in order against a single
 * state, so each expected outcome depends on the steps before it. The other tests cover identity
 * validation, a poisoned state and the JSON keys.
 */
#include <gtest/gtest.h>

#include "screen/selector_requests.h"

namespace mirel::screen {
namespace {

const SelectorRequest kR{"session-1", "0f8fad5b-d9cb-469f-a165-70867728950e"};
const SelectorRequest kR2{"session-1", "request-2"};
// Has the same request id as kR but another session, so a check has to match the session as well.
const SelectorRequest kOtherSession{"session-2", "0f8fad5b-d9cb-469f-a165-70867728950e"};

constexpr const char* kNotThisWindow = "Screenshot request is not available to this window.";
constexpr const char* kEarlier = "This preview belongs to an earlier request. Retake it for the current session.";

// Turns a result into "ok" or its error text, so every step compares as a string.
std::string outcome(const Result<void>& result) { return result ? "ok" : result.error(); }

TEST(SelectorRequestHandshake, StepsAndTheirOutcomes) {
  // Each step runs against the state the previous steps left.
  enum class Op { Begin, Current, Check, Clear, Close };
  struct Step {
    const char* name;
    Op op;
    std::string caller;
    SelectorRequest request;
    bool selector_open;
    std::string expected;  // "ok", a failure, or for Current/Close the request id seen ("-" for none)
  };
  // Trace: the panel begins kR; a second begin with the selector open fails; clearing kR2 leaves
  // kR current; a begin with the selector closed replaces kR with kR2 without error, after which
  // kR is stale.
  const Step steps[] = {
      {"selector page cannot begin", Op::Begin, "region", kR, false, kNotThisWindow},
      {"nothing current yet", Op::Current, "region", {}, true, "-"},
      {"begin from the panel", Op::Begin, "main", kR, false, "ok"},
      {"not while a selector is open", Op::Begin, "main", kR2, true,
       "Close the existing screenshot selector before starting another request."},
      {"the panel cannot read the request", Op::Current, "main", {}, true, kNotThisWindow},
      {"the selector reads it", Op::Current, "region", {}, true, kR.request_id},
      {"the current request checks", Op::Check, "region", kR, true, "ok"},
      {"a foreign session's request does not", Op::Check, "region", kOtherSession, true, kEarlier},
      {"the panel cannot check", Op::Check, "main", kR, true, kNotThisWindow},
      {"clearing another request keeps the current", Op::Clear, "main", kR2, true, "ok"},
      {"still current", Op::Current, "region", {}, true, kR.request_id},
      {"another window cannot clear", Op::Clear, "devtools", kR, true, "Window cannot clear screenshot requests."},
      {"a new begin replaces it silently", Op::Begin, "main", kR2, false, "ok"},
      {"the replaced one is stale", Op::Check, "region", kR, true, kEarlier},
      {"the panel clears it", Op::Clear, "main", kR2, true, "ok"},
      {"a cleared request is stale", Op::Check, "region", kR2, true, kEarlier},
      {"closing with none sends nothing", Op::Close, "", {}, false, "-"},
      {"begin again", Op::Begin, "main", kR, false, "ok"},
      {"closing takes it out", Op::Close, "", {}, false, kR.request_id},
      {"once", Op::Close, "", {}, false, "-"},
      {"the selector may clear too", Op::Clear, "region", kR, true, "ok"},
  };
  SelectorRequests state;
  for (const auto& s : steps) {
    std::string got;
    switch (s.op) {
      case Op::Begin:
        got = outcome(begin_request(state, s.caller, s.selector_open, s.request));
        break;
      case Op::Check:
        got = outcome(check_request(state, s.caller, s.request));
        break;
      case Op::Clear:
        got = outcome(clear_request(state, s.caller, s.request));
        break;
      case Op::Current: {
        auto current = current_request(state, s.caller);
        // The error text when refused, otherwise the current request id, or "-" when none is set.
        got = !current ? current.error() : *current ? (*current)->request_id : "-";
        break;
      }
      case Op::Close: {
        // Close hands over the request and removes it, so the next close finds none.
        auto taken = take_request_on_close(state);
        got = taken ? taken->request_id : "-";
        break;
      }
    }
    EXPECT_EQ(got, s.expected) << s.name;
  }
}

TEST(SelectorRequestHandshake, IdentitiesAreOneToThirtySixLettersDigitsOrDashes) {
  struct Case {
    std::string session;
    std::string request;
    bool valid;
  };
  // Both parts are checked: 36 characters pass and 37 fail, as do an underscore, an accented
  // letter, a space and an empty part.
  const Case cases[] = {
      {"s", "0f8fad5b-d9cb-469f-a165-70867728950e", true},  // a UUID: exactly 36
      {"s", std::string(37, 'a'), false},
      {"s", "with_underscore", false},
      {"", "r", false},
      {"s", "", false},
      {"sessión", "r", false},
      {"s p", "r", false},
      {std::string(36, 'Z'), "9-9", true},
  };
  for (const auto& c : cases) {
    SelectorRequests state;
    auto begun = begin_request(state, "main", false, {c.session, c.request});
    EXPECT_EQ(outcome(begun), c.valid ? "ok" : "Invalid screenshot request identity.") << c.session << "/" << c.request;
    // A refused identity leaves no current request behind.
    EXPECT_EQ(state.current.has_value(), c.valid);
  }
}

TEST(SelectorRequestHandshake, APoisonedStateRefusesEveryUse) {
  SelectorRequests state;
  ASSERT_TRUE(begin_request(state, "main", false, kR));
  // Poisoning is set directly on the state; from then on every operation fails with the same text
  // and close takes nothing.
  state.poisoned = true;
  const std::string unavailable = "Screenshot request is unavailable";
  EXPECT_EQ(outcome(begin_request(state, "main", false, kR2)), unavailable);
  EXPECT_EQ(current_request(state, "region").error(), unavailable);
  EXPECT_EQ(outcome(check_request(state, "region", kR)), unavailable);
  EXPECT_EQ(outcome(clear_request(state, "main", kR)), unavailable);
  EXPECT_FALSE(take_request_on_close(state));
  // The caller is still checked first, as the commands read it before the state.
  EXPECT_EQ(outcome(begin_request(state, "region", false, kR2)), kNotThisWindow);
}

TEST(SelectorRequestHandshake, SerialisesWithTheWireKeys) {
  // The keys are camelCase, with the session first.
  EXPECT_EQ(selector_request_json(kR2).dump(), R"({"sessionId":"session-1","requestId":"request-2"})");
}

}  // namespace
}  // namespace mirel::screen
