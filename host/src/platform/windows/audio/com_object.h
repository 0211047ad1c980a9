#pragma once

#include <windows.h>

#include <atomic>
#include <memory>

#include "platform/windows/base/com.h"

namespace mirel::platform::windows {

// Reference counting for the COM objects this program implements itself (notification and
// completion callbacks the system holds and calls from its own threads). The object ends when
// its last reference is released, which COM decides, not its creator.
template <class Derived, class Interface>
class ComObject : public Interface {
 public:
  // A new object owned by the returned reference.
  template <class... Args>
  static ComPtr<Derived> make(Args&&... args) {
    return ComPtr<Derived>::adopt(std::make_unique<Derived>(std::forward<Args>(args)...).release());
  }

  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) std::unique_ptr<Derived> last(static_cast<Derived*>(this));
    return left;
  }

 protected:
  ComObject() = default;
  virtual ~ComObject() = default;

 private:
  std::atomic<ULONG> references_{1};
};

}  // namespace mirel::platform::windows
