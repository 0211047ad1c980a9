/*
 * Keeps each window's geometry and flags in one JSON file keyed by window label. load and save
 * convert through to_json and from_json and always skip the selector. capture_window reads a live
 * window, restore_window applies a saved one, and record_windows merges the live windows over the
 * file's contents before writing it back.
 */
#include "app/window_state.h"

#include <unistd.h>
#include <fstream>
#include <sstream>
#include <system_error>

#include "common/json.h"
#include "common/window_labels.h"

namespace mirel::app {

namespace {

Json to_json(const SavedWindowState& s) {
  return Json{{"x", s.x},
              {"y", s.y},
              {"width", s.width},
              {"height", s.height},
              {"maximized", s.maximized},
              {"visible", s.visible},
              {"decorated", s.decorated},
              {"fullscreen", s.fullscreen}};
}

std::optional<SavedWindowState> from_json(const Json& j) {
  if (!j.is_object()) return std::nullopt;
  try {
    SavedWindowState s;
    // Position and size are required integers, while the four flags default when absent. An entry
    // with only x, y, width and height loads as visible and decorated, and as neither maximized
    // nor full-screen.
    s.x = j.at("x").get<int>();
    s.y = j.at("y").get<int>();
    s.width = j.at("width").get<int>();
    s.height = j.at("height").get<int>();
    s.maximized = j.value("maximized", false);
    s.visible = j.value("visible", true);
    s.decorated = j.value("decorated", true);
    s.fullscreen = j.value("fullscreen", false);
    // A zero or negative side rejects the whole entry.
    if (s.width <= 0 || s.height <= 0) return std::nullopt;
    return s;
  } catch (const Json::exception&) {
    return std::nullopt;
  }
}

}  // namespace

WindowStateStore::WindowStateStore(std::filesystem::path file) : file_(std::move(file)) {}

WindowStates WindowStateStore::load() const {
  WindowStates states;
  std::ifstream in(file_);
  if (!in) return states;
  std::stringstream text;
  text << in.rdbuf();
  // Parses without exceptions: invalid JSON becomes a discarded value, and the load yields no
  // states.
  Json j = Json::parse(text.str(), nullptr, false);
  if (!j.is_object()) return states;
  for (const auto& [label, value] : j.items()) {
    if (label == kSelectorLabel) continue;
    if (auto s = from_json(value)) states[label] = *s;
  }
  return states;
}

Result<void> WindowStateStore::save(const WindowStates& states) const {
  Json j = Json::object();
  for (const auto& [label, s] : states)
    if (label != kSelectorLabel) j[label] = to_json(s);
  std::error_code ec;
  std::filesystem::create_directories(file_.parent_path(), ec);
  auto temp = file_;
  // The temporary file carries the process id, so two processes saving at once write to different
  // files before renaming.
  temp += ".tmp-" + std::to_string(::getpid());
  {
    std::ofstream out(temp, std::ios::trunc);
    out << j.dump(2) << '\n';
    if (!out.flush()) return fail("Couldn't write " + temp.string());
  }
  // The rename replaces the file in one step, so a reader sees either the old or the new contents;
  // on failure the temporary file is removed.
  std::filesystem::rename(temp, file_, ec);
  if (ec) {
    std::filesystem::remove(temp, ec);
    return fail("Couldn't save the window state: " + ec.message());
  }
  return {};
}

void restore_window(platform::Shell& shell, const std::string& label, const std::optional<SavedWindowState>& saved) {
  if (!saved) {
    (void)shell.center(label);
    (void)shell.show(label);
    (void)shell.focus(label);
    return;
  }
  (void)shell.set_size(label, saved->width, saved->height);
  (void)shell.set_position(label, saved->x, saved->y);
  (void)shell.set_decorated(label, saved->decorated);
  if (saved->maximized) (void)shell.set_maximized(label, true);
  if (saved->fullscreen) (void)shell.set_fullscreen(label, true);
  if (saved->visible) {
    (void)shell.show(label);
    (void)shell.focus(label);
  }
}

std::optional<SavedWindowState> capture_window(const platform::Shell& shell, const std::string& label,
                                               const std::optional<SavedWindowState>& previous) {
  if (label == kSelectorLabel || !shell.has_window(label)) return std::nullopt;
  auto geometry = shell.geometry(label);
  auto flags = shell.flags(label);
  if (!geometry || !flags) return std::nullopt;
  SavedWindowState s;
  // A maximized or full-screen window keeps the normal geometry it will return to.
  if ((flags->maximized || flags->fullscreen) && previous) {
    s = *previous;
  } else {
    s.x = geometry->x;
    s.y = geometry->y;
    s.width = geometry->width;
    s.height = geometry->height;
  }
  s.maximized = flags->maximized;
  s.fullscreen = flags->fullscreen;
  s.visible = flags->visible;
  s.decorated = flags->decorated;
  return s;
}

Result<void> record_windows(const platform::Shell& shell, const WindowStateStore& store) {
  auto states = store.load();
  for (const auto& label : shell.window_labels()) {
    // The previous entry is looked up only when present. Windows that cannot be captured keep
    // their old entry, and entries for windows that are not open stay in the file.
    auto previous = states.contains(label) ? std::optional(states[label]) : std::nullopt;
    if (auto s = capture_window(shell, label, previous)) states[label] = *s;
  }
  return store.save(states);
}

}  // namespace mirel::app
