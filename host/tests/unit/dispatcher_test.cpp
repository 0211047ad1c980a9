/*
 * Exercises the bridge Dispatcher. It parses a JSON message with cmd and args and checks the
 * command and calling window against an Acl built from a capability document. It runs the handler
 * on the main loop or on one of the two pools, according to its RunOn, and replies with an ok or
 * err JSON text. The fixture's dispatcher posts back to the fake shell's main loop, so call()
 * drains that loop until a reply arrives. AclTest checks the opener URL globs on their own.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>

#include "bridge/dispatcher.h"
#include "fakes/fake_shell.h"

namespace mirel::bridge {
namespace {

// Grants the main and region windows window show and hide, every menu command and opener open_url,
// and limits opened URLs to the listed schemes.
const char* kCapability = R"({
  "windows": ["main", "region"],
  "permissions": {"window": ["show", "hide"], "menu": ["*"], "opener": ["open_url"]},
  "openerUrls": ["mailto:*", "tel:*", "http://*", "https://*"]
})";

class DispatcherTest : public testing::Test {
 protected:
  platform::fake::FakeShell shell;
  ThreadPool runtime{"test-runtime", 2};
  ThreadPool blocking{"test-blocking", 0, true};
  Dispatcher dispatcher{Acl(Json::parse(kCapability)),
                        [this](std::function<void()> t) { shell.post_to_main(std::move(t)); }, runtime, blocking};

  // Dispatches and waits for the reply, draining the fake main loop meanwhile.
  std::string call(const std::string& message, const std::string& window = "main") {
    std::promise<std::string> replied;
    auto future = replied.get_future();
    dispatcher.dispatch(message, Invocation{window, nullptr}, [&](const std::string& r) { replied.set_value(r); });
    while (future.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) shell.drain();
    return future.get();
  }
};

TEST_F(DispatcherTest, RoutesByNameAndReportsFailures) {
  dispatcher.add("save_token", RunOn::Loop, [](ArgReader& args, const Invocation&) -> Result<Json> {
    auto token = args.required<std::string>("token");
    // The ArgReader records a missing key rather than failing at the read. Testing it after the
    // reads returns the message seen in the second case.
    if (!args) return args.error();
    return Json(token.size());
  });
  dispatcher.add("check_update", RunOn::Async,
                 [](ArgReader&, const Invocation&) -> Result<Json> { return fail("Update check failed: offline"); });
  dispatcher.add("throws", RunOn::Async,
                 [](ArgReader&, const Invocation&) -> Result<Json> { throw std::runtime_error("boom"); });
  dispatcher.add("window|show", RunOn::Loop,
                 [](ArgReader&, const Invocation&) -> Result<Json> { return Json(nullptr); });
  // A kind travels with its text, from a Result<void> too and through a deferred answer.
  dispatcher.add("install_update", RunOn::Async, [](ArgReader&, const Invocation&) -> Result<Json> {
    const Result<void> refused = fail_as("capture-active", "Mirel is still listening.");
    return refused.failure();
  });
  dispatcher.add_deferred("download_update", [](ArgReader&, const Invocation&, Answer answer) {
    answer(fail_as("managed-copy", "This copy of Mirel is updated by your system's package manager."));
  });

  struct Case {
    std::string message, window, reply;
  };
  // Command names match exactly and case-sensitively. A failed Result becomes err with its text,
  // and a thrown exception becomes a generic message without the exception's text. window|
  // commands outside the granted list get the ACL answer even with no handler, and so does a call
  // from an unlisted window. menu|new, covered by the wildcard, reports not found.
  for (
      const Case& c : std::vector<Case>{
          {R"({"cmd":"save_token","args":{"token":"abc"}})", "main", R"({"ok":3})"},
          {R"({"cmd":"save_token","args":{}})", "main",
           R"({"err":"invalid args `token` for command `save_token`: command save_token missing required key token"})"},
          {R"({"cmd":"check_update","args":{}})", "main", R"({"err":"Update check failed: offline"})"},
          {R"({"cmd":"install_update"})", "main", R"({"err":"Mirel is still listening.","kind":"capture-active"})"},
          {R"({"cmd":"download_update"})", "main",
           R"({"err":"This copy of Mirel is updated by your system's package manager.","kind":"managed-copy"})"},
          {R"({"cmd":"throws"})", "main", R"({"err":"Command throws failed."})"},
          {R"({"cmd":"no_such_command","args":{}})", "main", R"({"err":"Command no_such_command not found"})"},
          {R"({"cmd":"Save_Token","args":{"token":"abc"}})", "main", R"({"err":"Command Save_Token not found"})"},
          {R"({"cmd":"window|show","args":{}})", "region", R"({"ok":null})"},
          {R"({"cmd":"window|set_decorations","args":{}})", "main",
           R"({"err":"Command window|set_decorations not allowed by ACL"})"},
          {R"({"cmd":"window|set_content_protected","args":{}})", "main",
           R"({"err":"Command window|set_content_protected not allowed by ACL"})"},
          {R"({"cmd":"window|show","args":{}})", "elsewhere", R"({"err":"Command window|show not allowed by ACL"})"},
          {R"({"cmd":"menu|new","args":{}})", "main", R"({"err":"Command menu|new not found"})"},
      }) {
    EXPECT_EQ(call(c.message, c.window), c.reply) << c.message;
  }
}

TEST_F(DispatcherTest, LoopCommandsAnswerInlineAndAsyncOnesThroughTheMainLoop) {
  std::atomic<bool> ran_off_main = false;
  dispatcher.add("loop", RunOn::Loop, [](ArgReader&, const Invocation&) -> Result<Json> { return Json(1); });
  dispatcher.add("async", RunOn::Async, [&](ArgReader&, const Invocation&) -> Result<Json> {
    ran_off_main = !shell.is_main_thread();
    return Json(2);
  });
  // A Loop command replies inside dispatch, so inline_reply is already set when checked without
  // any draining. The Async one runs off the main thread and its reply arrives only through the
  // drained loop.
  std::string inline_reply;
  dispatcher.dispatch(R"({"cmd":"loop"})", Invocation{"main", nullptr},
                      [&](const std::string& r) { inline_reply = r; });
  EXPECT_EQ(inline_reply, R"({"ok":1})");
  EXPECT_EQ(call(R"({"cmd":"async"})"), R"({"ok":2})");
  EXPECT_TRUE(ran_off_main);
}

TEST_F(DispatcherTest, WaitingCommandsDoNotHoldTheRuntime) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<int> finished = 0;
  dispatcher.add("google_sign_in", RunOn::Blocking, [&](ArgReader&, const Invocation&) -> Result<Json> {
    released.wait();
    ++finished;
    return Json(nullptr);
  });
  dispatcher.add("audio_levels", RunOn::Async, [](ArgReader&, const Invocation&) -> Result<Json> { return Json(1); });
  // The five Blocking calls all wait on the shared future. The Async call below must still be
  // answered meanwhile, which holds only if those waits do not occupy the two runtime threads.
  for (int i = 0; i < 5; ++i)
    dispatcher.dispatch(R"({"cmd":"google_sign_in"})", Invocation{"main", nullptr}, [](const std::string&) {});
  EXPECT_EQ(call(R"({"cmd":"audio_levels"})"), R"({"ok":1})");
  release.set_value();
  while (finished < 5) shell.drain();
}

TEST(AclTest, OpenerScopeAndGlobs) {
  Acl acl(Json::parse(kCapability));
  // The listed schemes accept any remainder. Other schemes, and text without the exact scheme
  // prefix, are refused.
  for (const char* url : {"https://mirel.example/x", "http://127.0.0.1:8787/", "mailto:a@b.c", "tel:+123"})
    EXPECT_TRUE(acl.opener_allows(url)) << url;
  for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "ftp://host/", "HTTPS//x", "smb://x"})
    EXPECT_FALSE(acl.opener_allows(url)) << url;
  // glob_match needs the whole text to match, so the same pattern fails once the final c is
  // missing.
  EXPECT_TRUE(glob_match("a*b*c", "aXXbYYc"));
  EXPECT_FALSE(glob_match("a*b*c", "aXXbYY"));
}

}  // namespace
}  // namespace mirel::bridge
