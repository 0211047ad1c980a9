/*
 * Tests the page outlet, which carries channel messages and named events into a page as script
 * calls. The fake shell's window records every script it is given. Sent messages show up in those
 * scripts through shell.drain(), so each test sends, drains, and then reads the scripts back
 * through delivered(). The first test checks per-channel order and the total count under
 * concurrent senders. The second checks escaping, repair of bad UTF-8, event scripts, and that a
 * closed outlet delivers nothing more.
 */
#include <gtest/gtest.h>

#include <regex>
#include <thread>

#include "bridge/channel.h"
#include "fakes/fake_shell.h"

namespace mirel::bridge {
namespace {

// Pulls (channel id, message) pairs back out of the scripts the page received.
std::vector<std::pair<int, Json>> delivered(const std::vector<std::string>& scripts) {
  std::vector<std::pair<int, Json>> out;
  // Captures the channel id digits and the text up to the first ");" as the message. The regex is
  // static, so it is compiled once for all calls.
  static const std::regex call(R"(window\.__MIREL_IPC__\.channel\((\d+),(.*?)\);)");
  for (const auto& script : scripts)
    for (std::sregex_iterator it(script.begin(), script.end(), call), end; it != end; ++it)
      out.emplace_back(std::stoi((*it)[1]), Json::parse((*it)[2].str()));
  return out;
}

TEST(PageOutletTest, KeepsSendOrderPerChannelUnderConcurrentSenders) {
  platform::fake::FakeShell shell;
  auto& page = shell.add_window("main");
  constexpr int kThreads = 4, kMessages = 500;
  std::vector<std::thread> senders;
  for (int t = 0; t < kThreads; ++t) {
    senders.emplace_back([&, t] {
      // Each thread has its own channel id, 100 to 103, so any channel's order is the order of a
      // single sender.
      Channel own(page.outlet, 100 + t);
      for (int i = 0; i < kMessages; ++i) own.send(Json{{"seq", i}});
    });
  }
  // The main loop keeps running while senders push.
  std::atomic<bool> done = false;
  // Joining happens on a separate thread so the main thread can keep draining while the senders
  // are still pushing.
  std::thread joiner([&] {
    for (auto& s : senders) s.join();
    done = true;
  });
  while (!done) shell.drain();
  joiner.join();
  // A final drain picks up whatever was sent after the loop's last drain.
  shell.drain();

  // next[id] starts at 0 for an unseen channel, so every channel must begin at seq 0 and rise by
  // exactly 1.
  std::map<int, int> next;
  int total = 0;
  for (const auto& [id, message] : delivered(page.scripts)) {
    EXPECT_EQ(message["seq"].get<int>(), next[id]) << "channel " << id;
    next[id] = message["seq"].get<int>() + 1;
    ++total;
  }
  // 4 × 500 = 2000 checks that no message was lost or delivered twice.
  EXPECT_EQ(total, kThreads * kMessages);
}

TEST(PageOutletTest, EscapesTextAndDropsEverythingOnceThePageIsGone) {
  platform::fake::FakeShell shell;
  auto& page = shell.add_window("main");
  Channel channel(page.outlet, 7);
  // A closing script tag, the two separators, quotes and a newline must all arrive intact after
  // parsing.
  channel.send(Json("</script>\u2028\u2029\"quote\"\n"));
  // A lone 0xff byte is not valid UTF-8.
  channel.send(Json(std::string("bad \xff utf8")));
  // Events use their own call, which delivered() does not match, so only the two channel messages
  // are counted below.
  page.outlet->deliver_event("mirel:tray", Json("settings"));
  shell.drain();
  auto messages = delivered(page.scripts);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].second, Json("</script>\u2028\u2029\"quote\"\n"));
  // Line and paragraph separators travel escaped: a script parser may end a line at them.
  EXPECT_EQ(page.scripts.front().find("\u2028"), std::string::npos);
  EXPECT_EQ(page.scripts.front().find("\u2029"), std::string::npos);
  EXPECT_NE(page.scripts.front().find(R"(\u2028\u2029)"), std::string::npos);
  // The invalid byte arrives as the replacement character, EF BF BD.
  EXPECT_EQ(messages[1].second, Json("bad \xef\xbf\xbd utf8"));
  EXPECT_NE(page.scripts.back().find(R"(window.__MIREL_IPC__.event("mirel:tray","settings");)"), std::string::npos);

  // Even the send queued before close() must not reach the page once the outlet is closed.
  auto outlet = page.outlet;
  const auto before = page.scripts.size();
  channel.send(Json(1));
  outlet->close();
  shell.drain();
  channel.send(Json(2));
  shell.drain();
  // Neither the send before the close nor the one after it added a script.
  EXPECT_EQ(page.scripts.size(), before);
}

}  // namespace
}  // namespace mirel::bridge
