/*
 * Builds one Updater from the app's config and the given platform services, and shares it among
 * the three update commands. Check and download run on the blocking pool, while install runs
 * async. Each command turns an updater failure into the command's error.
 */
#include "app/update_commands.h"

#include <memory>

#include "update/release_address.h"
#include "update/updater.h"

namespace mirel::app {

using bridge::ArgReader;
using bridge::Invocation;
using bridge::RunOn;

void register_update_commands(App& app, UpdatePlatform platform) {
  update::EngineSettings settings;
  settings.os = update::kUpdateOs;
  settings.current_version = app.config.version;
  settings.public_key = app.config.updater_pubkey;
  settings.require_signed_version = app.config.require_signed_version;
  // The shared_ptr keeps the updater alive for as long as any of the three handlers exists.
  auto updater = std::make_shared<update::Updater>(
      app.pending_update, app.capture,
      update::UpdaterServices{platform.http, platform.crypto, platform.installer, std::move(platform.end_process)},
      std::move(settings));

  // Network work waits on sockets for up to 15 s: it runs on the blocking pool.
  app.dispatcher.add("check_update", RunOn::Blocking, [updater](ArgReader& args, const Invocation&) -> Result<Json> {
    auto api_url = args.required<std::string>("apiUrl");
    if (!args) return args.error();
    return updater->check(api_url);
  });
  app.dispatcher.add("download_update", RunOn::Blocking, [updater](ArgReader& args, const Invocation&) -> Result<Json> {
    const auto channel = args.required<bridge::Channel>("onEvent");
    if (!args) return args.error();
    // Progress messages go straight to the page's channel. The callback refers to this handler's
    // local, so it is usable only while download runs.
    auto done = updater->download([&channel](const Json& message) { channel.send(message); });
    if (!done) return done.failure();
    return Json(nullptr);
  });
  app.dispatcher.add("install_update", RunOn::Async, [updater](ArgReader&, const Invocation&) -> Result<Json> {
    auto installed = updater->install();
    if (!installed) return installed.failure();
    return Json(nullptr);
  });
}

}  // namespace mirel::app
