#pragma once

#include <cstdint>
#include <memory>

#include "common/json.h"
#include "common/page_outlet.h"

namespace mirel::bridge {

// A per-call message stream to the page that created it. Sending after the page is gone does
// nothing; messages arrive in send order.
class Channel {
 public:
  Channel() = default;
  Channel(std::shared_ptr<PageOutlet> outlet, std::uint64_t id) : outlet_(std::move(outlet)), id_(id) {}

  void send(const Json& message) const {
    if (outlet_) outlet_->deliver_channel(id_, message);
  }
  std::uint64_t id() const { return id_; }
  bool bound() const { return outlet_ != nullptr; }

 private:
  std::shared_ptr<PageOutlet> outlet_;
  std::uint64_t id_ = 0;
};

}  // namespace mirel::bridge
