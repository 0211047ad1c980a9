#include <X11/Xlib.h>
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <pthread.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/account_commands.h"
#include "app/app.h"
#include "app/assets.h"
#include "app/audio_catalog_commands.h"
#include "app/capture_commands.h"
#include "app/close_request.h"
#include "app/linux/linux_backends.h"
#include "app/privacy_commands.h"
#include "app/quit_flow.h"
#include "app/screen_commands.h"
#include "app/shell_commands.h"
#include "app/shortcut_commands.h"
#include "app/tray_menu.h"
#include "app/update_commands.h"
#include "app/window_events.h"
#include "app/window_icons.h"
#include "app/window_state.h"
#include "common/thread_name.h"
#include "platform/linux/account/getrandom_random.h"
#include "platform/linux/account/secret_credential_store.h"
#include "platform/linux/account/sodium_sha256.h"
#include "platform/linux/base/gobject_ptr.h"
#include "platform/linux/display/display_session.h"
#include "platform/linux/display/x11_capture_protection.h"
#include "platform/linux/display/x11_global_keys.h"
#include "platform/linux/shell/app_identity.h"
#include "platform/linux/shell/gtk_shell.h"
#include "platform/linux/update/curl_http.h"
#include "platform/linux/update/sodium_signature.h"
#include "platform/linux/update/tar_installer.h"

namespace mirel::app {
extern const unsigned char kAppIconPng[];
extern const std::size_t kAppIconPngSize;
}  // namespace mirel::app

namespace {

using namespace mirel;
namespace fs = std::filesystem;

constexpr const char* kOrigin = "mirel://app";

// Builds the configuration on a thread with an 8 MiB stack, as the start-up order requires.
std::optional<Result<app::AppConfig>> build_context() {
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, 8 * 1024 * 1024);
  std::optional<Result<app::AppConfig>> built;
  pthread_t thread;
  auto body = [](void* out) -> void* {
    *static_cast<std::optional<Result<app::AppConfig>>*>(out) = app::builtin_app_config();
    return nullptr;
  };
  const bool started = pthread_create(&thread, &attributes, body, &built) == 0;
  pthread_attr_destroy(&attributes);
  if (!started) return std::nullopt;
  pthread_join(thread, nullptr);
  return built;
}

fs::path user_dir(const char* base, const std::string& identifier) { return fs::path(base) / identifier; }

// The running program's path, and the arguments a restarted one gets.
struct Launch {
  fs::path executable;
  std::vector<std::string> arguments;
};

#ifdef MIREL_TEST_SETTINGS
// A test build only: the tests' throwaway update key and CA come from the environment, and a
// `test-version` file beside the program stands in for another compiled-in version. A release
// build has none of this.
void apply_test_settings(app::AppConfig& config, const fs::path& executable) {
  if (const char* key = std::getenv("MIREL_TEST_UPDATE_PUBKEY")) config.updater_pubkey = key;
  std::ifstream version_file(executable.parent_path() / "test-version");
  std::string version;
  if (version_file && std::getline(version_file, version) && !version.empty()) config.version = version;
}
std::optional<std::string> test_ca_file() {
  const char* file = std::getenv("MIREL_TEST_CA_FILE");
  return file ? std::optional<std::string>(file) : std::nullopt;
}
#else
void apply_test_settings(app::AppConfig&, const fs::path&) {}
std::optional<std::string> test_ca_file() { return std::nullopt; }
#endif

struct Runner {
  app::AppConfig config;
  Launch launch;
  bool automation = false;
  bool started = false;
  bool failed = false;
  platform::linux_impl::SecretCredentialStore credentials;
  platform::linux_impl::GetrandomRandom random;
  platform::linux_impl::SodiumSha256 sha256;
  platform::linux_impl::SodiumSignature signature;
  std::unique_ptr<platform::linux_impl::CurlHttp> http;
  std::unique_ptr<platform::linux_impl::TarInstaller> installer;
  std::unique_ptr<platform::linux_impl::GtkShell> shell;
  std::unique_ptr<platform::linux_impl::X11CaptureProtection> capture_protection;
  std::unique_ptr<platform::linux_impl::X11GlobalKeys> global_keys;
  std::unique_ptr<app::App> app;
  std::thread reassertion;

  void start(GtkApplication* application) {
    const std::string id = config.identifier;
    platform::PageHost pages;
    pages.origin = kOrigin;
    pages.content_security_policy = config.content_security_policy;
    pages.asset = [](std::string_view path) { return app::find_asset(path); };
    pages.on_message = [this](const std::string& label, std::string message,
                              std::function<void(const std::string&)> reply) {
      app->dispatcher.dispatch(message, bridge::Invocation{label, shell->outlet(label)}, std::move(reply));
    };
    pages.may_open_externally = [](const std::string& url) {
      for (const char* scheme : {"http:", "https:", "mailto:", "tel:"})
        if (url.starts_with(scheme)) return true;
      return false;
    };

    platform::linux_impl::GtkShell::Options options;
    options.data_dir = user_dir(g_get_user_data_dir(), id);
    options.cache_dir = user_dir(g_get_user_cache_dir(), id);
    options.automation = automation;
    platform::linux_impl::set_window_identity(config.product_name, app::window_icon_pngs());
    shell = std::make_unique<platform::linux_impl::GtkShell>(application, std::move(pages), options);
    capture_protection = std::make_unique<platform::linux_impl::X11CaptureProtection>(*shell);
    app = std::make_unique<app::App>(config, *shell, *capture_protection,
                                     user_dir(g_get_user_config_dir(), id) / app::kWindowStateFileName);
    app::register_shell_commands(*app);
    app::register_privacy_commands(*app);
    app::register_quit_command(*app);
    app::register_close_commands(*app);
    global_keys = std::make_unique<platform::linux_impl::X11GlobalKeys>();
    app::register_shortcut_commands(*app, *global_keys);
    app::register_account_commands(*app, {credentials, random, sha256});
    app::register_audio_catalog_commands(*app, app::linux_audio_catalog(*shell));
    app::register_capture_commands(*app, app::linux_capture_backend("Mirel capture"));
    http = std::make_unique<platform::linux_impl::CurlHttp>(test_ca_file());
    installer =
        std::make_unique<platform::linux_impl::TarInstaller>(launch.executable, launch.arguments, config.identifier);
    app::register_update_commands(*app, {*http, signature, *installer, [this, application] {
                                           platform::run_on_main(*shell,
                                                                 [this, application] { end_for_update(application); });
                                         }});
    app::register_screen_commands(*app, app::linux_screen_backend());
    // The page words what a Wayland session withholds (screenshots of Wayland windows, shortcuts).
    app->dispatcher.add("display_session", bridge::RunOn::Loop, [](bridge::ArgReader&, const bridge::Invocation&) {
      return Result<Json>(
          Json{{"session", platform::linux_impl::display_session_name(platform::linux_impl::display_session())}});
    });
    shell->set_window_event_handler([this](const std::string& label, platform::WindowEvent event) {
      app::handle_window_event(*app, label, event);
    });
    shell->set_close_interceptor([this](const std::string& label) { return app::offer_close_to_page(*app, label); });

    if (auto created = shell->create_window(config.main_window); !created) {
      std::fprintf(stderr, "mirel: %s\n", created.error().c_str());
      failed = true;
      g_application_quit(G_APPLICATION(application));
      return;
    }
    auto states = app->window_state.load();
    auto saved = states.find("main");
    app::restore_window(*shell, "main",
                        saved == states.end() ? std::nullopt : std::optional<app::SavedWindowState>(saved->second));
    setup_hook();
  }

  static std::vector<std::uint8_t> app_icon() { return {app::kAppIconPng, app::kAppIconPng + app::kAppIconPngSize}; }

  // The new version runs and waits for this process to end: give up the single-instance name
  // first (a synchronous call, so the bus has let it go before the new one asks), then end the
  // orderly way, with status 0.
  void end_for_update(GtkApplication* application) {
    if (GDBusConnection* bus = g_application_get_dbus_connection(G_APPLICATION(application))) {
      GVariant* released =
          g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                      "ReleaseName", g_variant_new("(s)", config.identifier.c_str()),
                                      G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
      if (released) g_variant_unref(released);
    }
    app::exit_app(*app);
  }

  void setup_hook() {
    // Many Linux desktops have no tray at all: Mirel runs on without one.
    if (auto tray = shell->create_tray(app::tray_spec(*app, app_icon(), platform::steady_clock())); !tray)
      std::fprintf(stderr, "mirel: no tray icon: %s\n", tray.error().c_str());
    privacy::apply_privacy_to_all(app->privacy());
    // Another program may reset a window's state behind our back; put the choice back.
    reassertion = std::thread([this] {
      name_this_thread("mirel-privacy");
      for (;;) {
        std::this_thread::sleep_for(std::chrono::seconds(2));
        privacy::apply_privacy_to_all(app->privacy());
      }
    });
    reassertion.detach();
  }

  // SIGTERM / SIGINT: end the orderly way, keeping the window state.
  static gboolean on_signal(gpointer data) {
    auto* self = static_cast<Runner*>(data);
    if (self->app) app::exit_app(*self->app);
    return G_SOURCE_CONTINUE;
  }

  static void on_activate(GtkApplication* application, gpointer data) {
    auto* self = static_cast<Runner*>(data);
    if (!self->started) {
      self->started = true;
      self->start(application);
    } else if (self->app) {
      // A second launch handed over to us.
      app::show_main_panel(*self->app);
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  // Screen captures use their own X connection on worker threads; Xlib must know before any call.
  XInitThreads();
  platform::linux_impl::wait_for_replaced_process(argc, argv);
  Launch launch;
  std::error_code no_path;
  launch.executable = fs::read_symlink("/proc/self/exe", no_path);
  for (int i = 1; i < argc; ++i) launch.arguments.emplace_back(argv[i]);
  bool automation = false;
  bool version = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--automation") == 0) automation = true;
    if (std::strcmp(argv[i], "--version") == 0) version = true;
  }

  auto context = build_context();
  if (!context) {
    std::fprintf(stderr, "unable to create thread with 8MiB stack\n");
    return 101;
  }
  if (!*context) {
    std::fprintf(stderr, "mirel: %s\n", context->error().c_str());
    return 101;
  }

  if (version) {
    // Answers without a display, for packaging checks and bug reports.
    std::printf("%s %s\n", context->value().product_name.c_str(), context->value().version.c_str());
    return 0;
  }
  platform::linux_impl::set_program_name(context->value().identifier);

  // Before GTK opens a display: X11 (through XWayland in a Wayland session) wherever it answers.
  const auto display = platform::linux_impl::choose_display_backend();
  if (display.session != platform::linux_impl::DisplaySession::x11)
    std::fprintf(stderr, "mirel: %s\n", display.diagnostics.c_str());

  Runner runner;
  runner.config = std::move(context->value());
  apply_test_settings(runner.config, launch.executable);
  runner.launch = std::move(launch);
  runner.automation = automation;
  // A WebDriver session drives its own instance; a normal launch is single-instance.
  const auto flags = automation ? G_APPLICATION_NON_UNIQUE : G_APPLICATION_DEFAULT_FLAGS;
  platform::linux_impl::GObjectPtr<GtkApplication> application(
      gtk_application_new(runner.config.identifier.c_str(), flags));
  g_signal_connect(application.get(), "activate", G_CALLBACK(Runner::on_activate), &runner);
  g_unix_signal_add(SIGTERM, Runner::on_signal, &runner);
  g_unix_signal_add(SIGINT, Runner::on_signal, &runner);

  // Our own options are not GApplication's; a second launch's arguments are ignored anyway.
  char* program[] = {argv[0], nullptr};
  const int status = g_application_run(G_APPLICATION(application.get()), 1, program);
  if (status != 0 || runner.failed) {
    std::fprintf(stderr, "error while running Mirel\n");
    return status != 0 ? status : 1;
  }
  // Background threads (privacy reassertion, pools) end with the process, not before it.
  const int code = runner.shell ? runner.shell->exit_code() : 0;
  std::fflush(nullptr);
  std::_Exit(code);
}
