#pragma once

#include <gdk/gdk.h>

#include <functional>
#include <vector>

#include "platform/global_keys.h"

namespace mirel::platform::linux_impl {

// System-wide keys on X11: a passive grab of the key on the root window, once per combination of
// the lock modifiers (Caps Lock, Num Lock) so that they do not matter. Key events arrive through
// GDK's event loop on the main thread.
class X11GlobalKeys final : public GlobalKeys {
 public:
  X11GlobalKeys();
  ~X11GlobalKeys() override;
  X11GlobalKeys(const X11GlobalKeys&) = delete;
  X11GlobalKeys& operator=(const X11GlobalKeys&) = delete;

  Result<void> grab(const KeyChord& chord, std::function<void(bool pressed)> on_key) override;
  void release(const KeyChord& chord) override;

 private:
  struct Grab {
    KeyChord chord;
    unsigned keycode = 0;
    unsigned modifiers = 0;  // X modifier mask without lock bits
    std::function<void(bool)> on_key;
    bool down = false;  // held: GDK turns on detectable auto-repeat, so repeats are presses only
  };

  static GdkFilterReturn filter(GdkXEvent* xevent, GdkEvent* event, gpointer data);
  std::vector<unsigned> lock_variants() const;

  GdkWindow* root_ = nullptr;
  std::vector<Grab> grabs_;
};

}  // namespace mirel::platform::linux_impl
