#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "common/result.h"

namespace mirel::platform {

// Modifier bits of a key combination.
enum KeyModifier : std::uint8_t {
  kModControl = 1 << 0,
  kModAlt = 1 << 1,
  kModShift = 1 << 2,
  kModSuper = 1 << 3,
};

// One key with its modifiers. `key` is a canonical name: "A"–"Z", "0"–"9", "F1"–"F24", "Space",
// "Enter", "Tab", "Escape", "Backspace", "Delete", "Insert", "Home", "End", "PageUp", "PageDown",
// "Up", "Down", "Left", "Right", or one punctuation character such as "," or "+".
struct KeyChord {
  std::uint8_t modifiers = 0;
  std::string key;
  bool operator==(const KeyChord&) const = default;
};

// System-wide key combinations that reach Mirel whichever window has the focus.
class GlobalKeys {
 public:
  virtual ~GlobalKeys() = default;
  // Takes the combination for Mirel; `on_key` is called on the main thread with true on press and
  // false on release. Fails when another program holds the combination or the keyboard has no
  // such key. Main thread only.
  virtual Result<void> grab(const KeyChord& chord, std::function<void(bool pressed)> on_key) = 0;
  // Gives the combination back. Main thread only.
  virtual void release(const KeyChord& chord) = 0;
};

}  // namespace mirel::platform
