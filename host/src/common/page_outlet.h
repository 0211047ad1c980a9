#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "common/json.h"

namespace mirel {

// Everything the host sends to one page (channel messages and events) goes through its outlet:
// callers on any thread append to one ordered script, the main loop evaluates it in batches.
class PageOutlet : public std::enable_shared_from_this<PageOutlet> {
 public:
  using Post = std::function<void(std::function<void()>)>;
  using Evaluate = std::function<void(const std::string& script)>;

  // Create with std::make_shared: queued flushes keep the outlet alive.
  PageOutlet(Post post_to_main, Evaluate evaluate_on_main);

  void deliver_channel(std::uint64_t id, const Json& message);
  void deliver_event(const std::string& name, const Json& payload);

  // The page went away: drop what is queued and everything sent later.
  void close();
  bool closed() const;

 private:
  void append(const std::string& call);
  void flush();

  Post post_;
  Evaluate evaluate_;
  mutable std::mutex mutex_;
  std::string pending_;
  bool scheduled_ = false;
  bool closed_ = false;
};

// JSON text safe to embed in a script (invalid UTF-8 replaced, not thrown on).
std::string script_json(const Json& value);

}  // namespace mirel
