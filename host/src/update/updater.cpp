/*
 * Runs the three update commands over one shared PendingUpdate, taking its mutex for every read or
 * change of that state. check asks UpdateEngine for a release and stores it, unless a download is
 * under way or its bytes are already held. download copies the stored release out under the lock,
 * fetches without the lock, then stores the bytes. install needs both the release and the bytes,
 * hands the bytes to the installer and ends the process on success. Each command first refuses
 * when the installer reports that this copy is managed elsewhere.
 */
#include "update/updater.h"

#include "update/release_address.h"

namespace mirel::update {

// An empty optional gives JSON null; a release without notes or a date still has those keys, set
// to null.
Json update_description(const std::optional<Release>& release) {
  if (!release) return Json(nullptr);
  Json out = Json::object();
  out["version"] = release->version;
  out["currentVersion"] = release->current_version;
  out["notes"] = release->notes ? Json(*release->notes) : Json(nullptr);
  out["date"] = release->date ? Json(*release->date) : Json(nullptr);
  return out;
}

Updater::Updater(PendingUpdate& pending, audio::CaptureState& capture, UpdaterServices services,
                 EngineSettings settings)
    : pending_(pending), capture_(capture), services_(std::move(services)), settings_(std::move(settings)) {}

bool Updater::managed_elsewhere() {
  // call_once asks the installer at most once, even when commands run at the same time; later
  // calls read the cached flag.
  std::call_once(managed_once_, [this] { managed_ = services_.installer.managed_elsewhere(); });
  return managed_;
}

Result<Json> Updater::check(const std::string& api_url) {
  if (managed_elsewhere()) return Json(nullptr);
  {
    std::lock_guard lock(pending_.mutex);
    // Once a download has started or its bytes are held, the stored release is reported unchanged,
    // so a new check cannot swap the release behind those bytes.
    if (pending_.downloading || pending_.bytes) return update_description(pending_.update);
  }
  auto server = parse_server_url(api_url);
  if (!server) return fail(server.error());
  if (auto allowed = check_server_scheme(*server); !allowed) return fail(allowed.error());
  auto address = release_address(*server, settings_.os, settings_.current_version);
  if (!address) return fail(address.error());
  if (auto accepted = engine_accepts(*address); !accepted) return fail(accepted.error());

  // The engine check runs without the lock, so another command can start a download meanwhile;
  // this is why the state is checked again after it.
  UpdateEngine engine(services_.http, services_.crypto, settings_);
  auto found = engine.check(*address);
  if (!found) return fail("Update check failed: " + found.error());

  std::lock_guard lock(pending_.mutex);
  // A download began meanwhile: the update it works on stays.
  if (pending_.downloading || pending_.bytes) return update_description(pending_.update);
  pending_.update = std::move(*found);
  return update_description(pending_.update);
}

Result<void> Updater::download(const std::function<void(const Json&)>& progress) {
  if (managed_elsewhere()) return fail_as(kManagedCopyKind, kManagedCopyText);
  Release release;
  {
    std::lock_guard lock(pending_.mutex);
    // Bytes already held count as success, so nothing is downloaded twice.
    if (pending_.bytes) return {};
    if (pending_.downloading) return fail(kAlreadyDownloadingText);
    if (!pending_.update) return fail(kNothingOfferedText);
    // The flag is set under the lock so that a second caller gets kAlreadyDownloadingText. The
    // release is copied so that the download can run without holding the lock.
    pending_.downloading = true;
    release = *pending_.update;
  }
  UpdateEngine engine(services_.http, services_.crypto, settings_);
  auto bytes = engine.download(release, progress);

  std::lock_guard lock(pending_.mutex);
  // The flag is cleared on failure as well as on success, so a failed download can be tried again.
  pending_.downloading = false;
  if (!bytes) return fail("Update download failed: " + bytes.error());
  pending_.bytes = std::move(*bytes);
  return {};
}

Result<void> Updater::install() {
  if (managed_elsewhere()) return fail_as(kManagedCopyKind, kManagedCopyText);
  // The lock is held through the whole install, so no check or download changes the pending state
  // in the middle of it.
  std::lock_guard lock(pending_.mutex);
  if (!pending_.update || !pending_.bytes) return fail(kNotDownloadedText);
  if (!capture_.begin_install()) return fail_as(kCaptureActiveKind, kStillListeningText);
  auto installed = services_.installer.install(*pending_.bytes);
  if (installed) {
    // The process ends here, so success never returns to the caller in practice.
    services_.end_process();
    return {};
  }
  // Undoes begin_install, so capture can start again after a failed install.
  capture_.end_install();
  return fail("Update failed: " + installed.error());
}

}  // namespace mirel::update
