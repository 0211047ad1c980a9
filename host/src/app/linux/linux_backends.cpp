/*
 * Assembles the Linux platform objects for audio capture, the audio catalog and screen capture.
 * Each audio factory opens its own PulseConnection, shared by that factory's endpoints and
 * sessions objects.
 */
#include "app/linux/linux_backends.h"

#include <gtk/gtk.h>

#include <functional>
#include <vector>

#include "platform/clock.h"
#include "platform/linux/apps/gio_app_icons.h"
#include "platform/linux/apps/proc_processes.h"
#include "platform/linux/audio/pulse_capture.h"
#include "platform/linux/audio/pulse_connection.h"
#include "platform/linux/audio/pulse_endpoints.h"
#include "platform/linux/audio/pulse_sessions.h"
#include "platform/linux/base/gobject_ptr.h"
#include "platform/linux/display/display_session.h"
#include "platform/linux/display/unavailable_screen_capture.h"
#include "platform/linux/display/x11_desktop.h"
#include "platform/linux/display/x11_screen_capture.h"

namespace mirel::app {

namespace linux_impl = platform::linux_impl;

std::shared_ptr<audio::CaptureBackend> linux_capture_backend(const std::string& client_name) {
  auto pulse = std::make_shared<linux_impl::PulseConnection>(client_name);
  auto backend = std::make_shared<audio::CaptureBackend>();
  backend->endpoints = std::make_shared<linux_impl::PulseEndpoints>(pulse);
  backend->sessions = std::make_shared<linux_impl::PulseSessions>(pulse);
  backend->processes = std::make_shared<linux_impl::ProcProcesses>();
  backend->streams = std::make_shared<linux_impl::PulseCaptureStreams>();
  // The capture and screen backends both take their clock from shared_steady_clock.
  backend->clock = platform::shared_steady_clock();
  return backend;
}

AudioCatalogBackend linux_audio_catalog(platform::Shell& shell) {
  auto pulse = std::make_shared<linux_impl::PulseConnection>("Mirel");
  // With no default settings or no theme set, theme_name stays null and an empty name is passed on
  // in its place.
  gchar* theme_name = nullptr;
  if (GtkSettings* settings = gtk_settings_get_default())
    g_object_get(settings, "gtk-icon-theme-name", &theme_name, nullptr);
  linux_impl::GCharPtr theme(theme_name);
  return {std::make_shared<linux_impl::PulseEndpoints>(pulse), std::make_shared<linux_impl::PulseSessions>(pulse),
          std::make_shared<linux_impl::ProcProcesses>(),
          std::make_shared<linux_impl::GioAppIcons>(
              std::vector<std::string>{}, theme ? theme.get() : "",
              [&shell](const std::function<void()>& body) { platform::run_on_main(shell, body); })};
}

screen::ScreenBackend linux_screen_backend() {
  screen::ScreenBackend backend;
  // Any session other than X11 gets a capture that reports itself unavailable and no desktop
  // object.
  if (linux_impl::display_session() != linux_impl::DisplaySession::x11) {
    backend.capture = std::make_shared<linux_impl::UnavailableScreenCapture>();
  } else {
    backend.capture = std::make_shared<linux_impl::X11ScreenCapture>();
    // The scrolling capture's pointer and wheel, on the same X server.
    backend.desktop = std::make_shared<linux_impl::X11Desktop>();
  }
  backend.clock = platform::shared_steady_clock();
  backend.hide_own_windows = true;
  return backend;
}

}  // namespace mirel::app
