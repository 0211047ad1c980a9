/*
 * Keeps the page's global shortcuts as entries keyed by their canonical accelerator. Each chord is
 * grabbed through the platform key service when added and released when removed. Canonical keys
 * make "Ctrl+a" and "Control+A" one shortcut.
 */
#include "shortcuts/global_shortcuts.h"

#include "shortcuts/accelerator.h"

namespace mirel::shortcuts {

Result<void> GlobalShortcuts::register_all(const std::vector<std::string>& accelerators,
                                           const bridge::Channel& handler) {
  std::vector<std::string> taken;
  // Releases only the chords taken by this call; earlier registrations stay.
  const auto undo = [&] {
    for (const auto& key : taken) {
      keys_.release(entries_.at(key).chord);
      entries_.erase(key);
    }
  };
  for (const auto& text : accelerators) {
    auto chord = parse_accelerator(text);
    if (!chord) {
      undo();
      return fail(chord.error());
    }
    const std::string key = canonical_accelerator(*chord);
    // Also catches a repeat within the same list, which then undoes its first copy as well.
    if (entries_.contains(key)) {
      undo();
      return fail("The shortcut " + text + " is already registered by Mirel.");
    }
    // next_id_ advances even when the grab below fails, so ids stay unique but may skip numbers.
    Entry entry{*chord, text, next_id_++};
    auto grabbed = keys_.grab(*chord, [handler, text, id = entry.id](bool pressed) {
      handler.send(Json{{"shortcut", text}, {"id", id}, {"state", pressed ? "Pressed" : "Released"}});
    });
    if (!grabbed) {
      undo();
      return fail(grabbed.error());
    }
    entries_.emplace(key, std::move(entry));
    taken.push_back(key);
  }
  return {};
}

Result<void> GlobalShortcuts::unregister(const std::vector<std::string>& accelerators) {
  // Not all-or-nothing: a parse failure returns with earlier accelerators already released.
  // Unknown accelerators are skipped without error.
  for (const auto& text : accelerators) {
    auto chord = parse_accelerator(text);
    if (!chord) return fail(chord.error());
    auto it = entries_.find(canonical_accelerator(*chord));
    if (it == entries_.end()) continue;
    keys_.release(it->second.chord);
    entries_.erase(it);
  }
  return {};
}

void GlobalShortcuts::unregister_all() {
  for (const auto& [key, entry] : entries_) keys_.release(entry.chord);
  entries_.clear();
}

Result<bool> GlobalShortcuts::is_registered(const std::string& accelerator) const {
  auto chord = parse_accelerator(accelerator);
  if (!chord) return fail(chord.error());
  return entries_.contains(canonical_accelerator(*chord));
}

}  // namespace mirel::shortcuts
