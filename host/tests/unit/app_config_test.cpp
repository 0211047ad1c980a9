/*
 * Checks the built-in application configuration as a whole: its identity strings, the main
 * window's size limits and flags, the exact content security policy text and the updater key
 * length. It then builds a bridge ACL from the configured capability and probes it with command
 * names. Any change to which window, event, clipboard, shortcut, state or opener commands the main
 * window may invoke, or which stay refused, fails here.
 */
#include <gtest/gtest.h>

#include "app/app_config.h"
#include "bridge/acl.h"

namespace mirel::app {
namespace {

TEST(AppConfigTest, BuiltInConfigurationCarriesIdentityWindowPolicyAndPermissions) {
  auto config = builtin_app_config();
  ASSERT_TRUE(config.ok()) << config.error();
  EXPECT_EQ(config->product_name, "Mirel");
  EXPECT_EQ(config->version, "0.1.59");
  EXPECT_EQ(config->identifier, "ai.mirel.desktop");
  EXPECT_EQ(config->main_window.label, "main");
  EXPECT_EQ(config->main_window.min_width, 320);
  EXPECT_EQ(config->main_window.min_height, 360);
  EXPECT_TRUE(config->main_window.transparent);
  EXPECT_TRUE(config->main_window.always_on_top);
  EXPECT_EQ(config->content_security_policy,
            "default-src 'self'; connect-src 'self' ipc: http://ipc.localhost http://localhost:* ws://localhost:* "
            "http://127.0.0.1:* ws://127.0.0.1:* https: wss:; img-src 'self' data: blob:; media-src 'self' blob:; "
            "style-src 'self' 'unsafe-inline'; font-src 'self' data:; object-src 'none'; base-uri 'none'; "
            "form-action 'none'; frame-src 'none'");
  EXPECT_EQ(config->updater_pubkey.size(), 152u);

  // Both probe loops ask on behalf of the window labelled main, the same label the configuration
  // gives its main window.
  bridge::Acl acl(config->capability);
  for (const char* allowed : {"window|show", "window|set_size", "event|emit_to", "clipboard|write_text",
                              "global_shortcut|register", "window_state|save_window_state", "opener|open_url"})
    EXPECT_TRUE(acl.allows("main", allowed)) << allowed;
  for (const char* refused :
       {"window|set_decorations", "window|set_content_protected", "window|set_skip_taskbar", "window|set_min_size",
        "updater|check", "fs|read_file", "shell|execute", "clipboard|read_text"})
    EXPECT_FALSE(acl.allows("main", refused)) << refused;
}

}  // namespace
}  // namespace mirel::app
