#pragma once

#include "platform/crypto.h"

namespace mirel::platform::linux_impl {

// SHA-256 from libsodium.
class SodiumSha256 final : public Sha256 {
 public:
  Sha256Digest digest(std::string_view data) override;
};

}  // namespace mirel::platform::linux_impl
