#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/global_keys.h"

namespace mirel::platform::fake {

// System-wide keys in memory: a test says which combinations other programs hold and presses keys.
class FakeGlobalKeys final : public GlobalKeys {
 public:
  Result<void> grab(const KeyChord& chord, std::function<void(bool pressed)> on_key) override;
  void release(const KeyChord& chord) override;

  // Presses and releases the combination; answers whether Mirel held it.
  bool press(const KeyChord& chord);
  std::vector<KeyChord> held() const;

  std::vector<KeyChord> taken_elsewhere;

 private:
  std::vector<std::pair<KeyChord, std::function<void(bool)>>> grabs_;
};

}  // namespace mirel::platform::fake
