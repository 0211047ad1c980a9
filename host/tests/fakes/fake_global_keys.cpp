/*
 * Keeps grabbed key combinations in a list with their callbacks; grab refuses chords listed in
 * taken_elsewhere, and press runs the first matching callback.
 */
#include "fakes/fake_global_keys.h"

#include <algorithm>

namespace mirel::platform::fake {

Result<void> FakeGlobalKeys::grab(const KeyChord& chord, std::function<void(bool pressed)> on_key) {
  const auto same = [&chord](const KeyChord& other) { return other == chord; };
  if (std::any_of(taken_elsewhere.begin(), taken_elsewhere.end(), same))
    return fail("Another application already uses this key combination.");
  // Duplicate grabs are kept; release removes all of them at once.
  grabs_.emplace_back(chord, std::move(on_key));
  return {};
}

void FakeGlobalKeys::release(const KeyChord& chord) {
  std::erase_if(grabs_, [&chord](const auto& grab) { return grab.first == chord; });
}

bool FakeGlobalKeys::press(const KeyChord& chord) {
  for (const auto& [held, on_key] : grabs_) {
    if (!(held == chord)) continue;
    // Copied so a callback that releases its own chord does not destroy the function still
    // running.
    auto call = on_key;
    call(true);
    call(false);
    return true;
  }
  return false;
}

std::vector<KeyChord> FakeGlobalKeys::held() const {
  std::vector<KeyChord> list;
  for (const auto& grab : grabs_) list.push_back(grab.first);
  return list;
}

}  // namespace mirel::platform::fake
