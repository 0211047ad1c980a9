/*
 * Registers the page commands that list audio input and output devices and the apps playing audio,
 * read current levels and fetch an app's icon, all on the blocking pool. The backend moves into
 * one shared_ptr that every handler captures, so its platform objects live as long as the
 * dispatcher keeps any handler.
 */
#include "app/audio_catalog_commands.h"

#include "audio/app_catalog.h"
#include "audio/audio_levels.h"
#include "audio/device_catalog.h"
#include "screen/app_icon_cache.h"

namespace mirel::app {

namespace {

// Shared by the two device commands, which differ only in direction; a listing failure gets a
// prefix that names what failed.
Result<Json> devices(platform::AudioEndpoints& endpoints, platform::AudioDirection direction) {
  auto listed = audio::list_devices(endpoints, direction);
  if (!listed) return fail("Couldn't list audio devices: " + listed.error());
  return audio::devices_json(*listed);
}

}  // namespace

void register_audio_catalog_commands(App& app, AudioCatalogBackend backend) {
  auto shared = std::make_shared<AudioCatalogBackend>(std::move(backend));
  // The cache is given the backend's processes and icons objects themselves, not their
  // shared_ptrs.
  auto icons = std::make_shared<screen::AppIconCache>(*shared->processes, *shared->icons);

  app.dispatcher.add("list_audio_devices", bridge::RunOn::Blocking,
                     [shared](bridge::ArgReader&, const bridge::Invocation&) -> Result<Json> {
                       return devices(*shared->endpoints, platform::AudioDirection::Input);
                     });

  app.dispatcher.add("list_output_devices", bridge::RunOn::Blocking,
                     [shared](bridge::ArgReader&, const bridge::Invocation&) -> Result<Json> {
                       return devices(*shared->endpoints, platform::AudioDirection::Output);
                     });

  app.dispatcher.add("list_audio_apps", bridge::RunOn::Blocking,
                     [shared](bridge::ArgReader&, const bridge::Invocation&) -> Result<Json> {
                       auto apps = audio::list_audio_apps(*shared->sessions, *shared->processes);
                       if (!apps) return fail("Couldn't list audio apps: " + apps.error());
                       return audio::apps_json(*apps);
                     });

  app.dispatcher.add(
      "audio_levels", bridge::RunOn::Blocking, [shared](bridge::ArgReader&, const bridge::Invocation&) -> Result<Json> {
        auto levels = audio::read_audio_levels(*shared->endpoints, *shared->sessions, *shared->processes);
        if (!levels) return fail("Couldn't read audio levels: " + levels.error());
        return audio::levels_json(*levels);
      });

  app.dispatcher.add("app_icon", bridge::RunOn::Blocking,
                     // The cache refers to the backend's objects: keep them alive with it.
                     [shared, icons](bridge::ArgReader& args, const bridge::Invocation&) -> Result<Json> {
                       // A missing or mistyped pid is recorded in args rather than failing here;
                       // the next line returns that error before any lookup.
                       const auto pid = args.required<std::uint32_t>("pid");
                       if (!args) return args.error();
                       // A pid with no icon answers JSON null, not a failure.
                       auto url = icons->icon_for(pid);
                       return url ? Json(*url) : Json(nullptr);
                     });
}

}  // namespace mirel::app
