#pragma once

#include <map>
#include <string>
#include <vector>

#include "bridge/channel.h"
#include "common/json.h"
#include "common/result.h"
#include "platform/global_keys.h"

namespace mirel::shortcuts {

// The page's global shortcuts: each accelerator registered with a channel that hears
// `{"shortcut", "id", "state": "Pressed" | "Released"}`. Main thread only.
class GlobalShortcuts {
 public:
  explicit GlobalShortcuts(platform::GlobalKeys& keys) : keys_(keys) {}
  GlobalShortcuts(const GlobalShortcuts&) = delete;
  GlobalShortcuts& operator=(const GlobalShortcuts&) = delete;
  ~GlobalShortcuts() { unregister_all(); }

  // Registers every accelerator or none: on the first failure the ones taken by this call are
  // given back and the failure is the answer.
  Result<void> register_all(const std::vector<std::string>& accelerators, const bridge::Channel& handler);
  Result<void> unregister(const std::vector<std::string>& accelerators);
  void unregister_all();
  Result<bool> is_registered(const std::string& accelerator) const;

 private:
  struct Entry {
    platform::KeyChord chord;
    std::string text;  // as the page wrote it, echoed in events
    std::uint32_t id = 0;
  };

  platform::GlobalKeys& keys_;
  std::map<std::string, Entry> entries_;  // by canonical accelerator
  std::uint32_t next_id_ = 1;
};

}  // namespace mirel::shortcuts
