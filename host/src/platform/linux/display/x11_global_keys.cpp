/*
 * Registers system-wide shortcuts by grabbing key chords on the X root window through GTK's own X
 * connection, and dispatches them from a GDK filter on that window. grab turns the key name into a
 * keycode and grabs it under the chord's modifiers in four lock variants, then records it in
 * grabs_. release undoes one record, and the destructor releases them all. filter matches raw key
 * events against grabs_ and swallows the ones it handles. Without an X11 display every grab fails
 * with a message suited to the session.
 */
#include "platform/linux/display/x11_global_keys.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <gdk/gdkx.h>

#include <string_view>
#include <utility>

#include "platform/linux/display/display_session.h"

namespace mirel::platform::linux_impl {

namespace {

// Returns GDK's Xlib display, or null when GDK runs on another backend.
Display* x_display() {
  GdkDisplay* display = gdk_display_get_default();
  return display && GDK_IS_X11_DISPLAY(display) ? gdk_x11_display_get_xdisplay(display) : nullptr;
}

// Maps a key name to a keysym. Letters map to lowercase keysyms, which XKeysymToKeycode resolves
// to the same key. A name of F followed by a number is an offset from F1, e.g. F5 gives XK_F1 + 4.
// Unknown names give NoSymbol.
KeySym keysym_of(const std::string& key) {
  if (key.size() == 1) {
    const char c = key[0];
    if (c >= 'A' && c <= 'Z') return XK_a + (c - 'A');
    if (c >= '0' && c <= '9') return XK_0 + (c - '0');
    static const std::pair<char, KeySym> punctuation[] = {
        {',', XK_comma},       {'.', XK_period},      {'/', XK_slash},        {';', XK_semicolon},
        {'\'', XK_apostrophe}, {'[', XK_bracketleft}, {']', XK_bracketright}, {'\\', XK_backslash},
        {'-', XK_minus},       {'=', XK_equal},       {'`', XK_grave},        {'+', XK_plus},
    };
    for (const auto& [ch, sym] : punctuation)
      if (ch == c) return sym;
    return NoSymbol;
  }
  if (key.size() >= 2 && key[0] == 'F') return XK_F1 + (std::stoi(key.substr(1)) - 1);
  static const std::pair<std::string_view, KeySym> named[] = {
      {"Space", XK_space},   {"Enter", XK_Return},        {"Tab", XK_Tab},
      {"Escape", XK_Escape}, {"Backspace", XK_BackSpace}, {"Delete", XK_Delete},
      {"Insert", XK_Insert}, {"Home", XK_Home},           {"End", XK_End},
      {"PageUp", XK_Prior},  {"PageDown", XK_Next},       {"Up", XK_Up},
      {"Down", XK_Down},     {"Left", XK_Left},           {"Right", XK_Right},
  };
  for (const auto& [name, sym] : named)
    if (name == key) return sym;
  return NoSymbol;
}

// Alt is taken as Mod1 and Super as Mod4.
unsigned x_modifiers(std::uint8_t modifiers) {
  unsigned mask = 0;
  if (modifiers & kModControl) mask |= ControlMask;
  if (modifiers & kModAlt) mask |= Mod1Mask;
  if (modifiers & kModShift) mask |= ShiftMask;
  if (modifiers & kModSuper) mask |= Mod4Mask;
  return mask;
}

// The modifier bit Num Lock sets on this keyboard (usually Mod2).
unsigned num_lock_mask(Display* display) {
  unsigned mask = 0;
  const KeyCode num_lock = XKeysymToKeycode(display, XK_Num_Lock);
  XModifierKeymap* map = XGetModifierMapping(display);
  if (!map) return Mod2Mask;
  // Scans the 8 modifier rows for the Num Lock keycode, and the row index gives the bit. For
  // example, a hit in row 4 gives Mod2Mask. When no row holds it, Mod2 is returned.
  for (int modifier = 0; modifier < 8 && num_lock != 0; ++modifier)
    for (int i = 0; i < map->max_keypermod; ++i)
      if (map->modifiermap[modifier * map->max_keypermod + i] == num_lock) mask = 1u << modifier;
  XFreeModifiermap(map);
  return mask ? mask : Mod2Mask;
}

// Event state is masked with this set, so Lock, Num Lock and button bits don't spoil a match.
constexpr unsigned kChordMask = ControlMask | ShiftMask | Mod1Mask | Mod4Mask;

}  // namespace

// The filter sees the root window's X events, including the key events that grabs on the root
// deliver.
X11GlobalKeys::X11GlobalKeys() {
  root_ = gdk_get_default_root_window();
  if (root_) gdk_window_add_filter(root_, &X11GlobalKeys::filter, this);
}

// Each release erases its entry, so releasing from the back empties grabs_. The filter is removed
// last.
X11GlobalKeys::~X11GlobalKeys() {
  while (!grabs_.empty()) release(grabs_.back().chord);
  if (root_) gdk_window_remove_filter(root_, &X11GlobalKeys::filter, this);
}

// X matches modifiers exactly. With Num Lock on, Ctrl+A arrives as Control|Mod2 and would miss a
// grab of Control alone, so each chord is grabbed under these four lock states.
std::vector<unsigned> X11GlobalKeys::lock_variants() const {
  const unsigned num = num_lock_mask(x_display());
  return {0, LockMask, num, LockMask | num};
}

Result<void> X11GlobalKeys::grab(const KeyChord& chord, std::function<void(bool pressed)> on_key) {
  Display* display = x_display();
  // The message depends on the session recorded at start-up.
  if (!display || !root_) {
    if (display_session() == DisplaySession::wayland)
      return fail("Global shortcuts aren't available in this Wayland session.");
    return fail("Global shortcuts need an X11 display.");
  }
  const KeySym sym = keysym_of(chord.key);
  // A keysym this keyboard can't type maps to keycode 0, which is reported the same way as an
  // unknown name.
  const KeyCode keycode = sym == NoSymbol ? 0 : XKeysymToKeycode(display, sym);
  if (keycode == 0) return fail("This keyboard has no " + chord.key + " key for a shortcut.");
  const unsigned modifiers = x_modifiers(chord.modifiers);
  const Window root = GDK_WINDOW_XID(root_);

  GdkDisplay* gdk_display = gdk_display_get_default();
  // GDK's trap keeps grab errors away from the process's default handler. XSync makes the server
  // answer every XGrabKey before the trap is popped and its error read.
  gdk_x11_display_error_trap_push(gdk_display);
  for (unsigned lock : lock_variants())
    XGrabKey(display, keycode, modifiers | lock, root, False, GrabModeAsync, GrabModeAsync);
  XSync(display, False);
  const int error = gdk_x11_display_error_trap_pop(gdk_display);
  if (error != 0) {
    // Give back the variants that did succeed; another client holds the rest.
    gdk_x11_display_error_trap_push(gdk_display);
    for (unsigned lock : lock_variants()) XUngrabKey(display, keycode, modifiers | lock, root);
    XSync(display, False);
    gdk_x11_display_error_trap_pop_ignored(gdk_display);
    // XGrabKey reports BadAccess when another client already holds the combination.
    if (error == BadAccess) return fail("Another application already uses this key combination.");
    char text[256] = {};
    XGetErrorText(display, error, text, sizeof text);
    return fail(std::string("The key combination could not be taken: ") + text);
  }
  // The keycode and mask are kept so that release can ungrab without resolving the key again.
  grabs_.push_back(Grab{chord, keycode, modifiers, std::move(on_key)});
  return {};
}

// Ungrabs only the first record equal to chord and does nothing when none matches. Without a
// display the record is still dropped.
void X11GlobalKeys::release(const KeyChord& chord) {
  Display* display = x_display();
  for (auto it = grabs_.begin(); it != grabs_.end(); ++it) {
    if (!(it->chord == chord)) continue;
    if (display && root_) {
      GdkDisplay* gdk_display = gdk_display_get_default();
      gdk_x11_display_error_trap_push(gdk_display);
      for (unsigned lock : lock_variants())
        XUngrabKey(display, it->keycode, it->modifiers | lock, GDK_WINDOW_XID(root_));
      XSync(display, False);
      gdk_x11_display_error_trap_pop_ignored(gdk_display);
    }
    grabs_.erase(it);
    return;
  }
}

// Runs inside GDK's event dispatch for each raw X event on the root window. Returning
// GDK_FILTER_REMOVE keeps a handled key from GDK.
GdkFilterReturn X11GlobalKeys::filter(GdkXEvent* xevent, GdkEvent*, gpointer data) {
  auto* self = static_cast<X11GlobalKeys*>(data);
  auto* event = static_cast<XEvent*>(xevent);
  if (event->type != KeyPress && event->type != KeyRelease) return GDK_FILTER_CONTINUE;
  const unsigned state = event->xkey.state & kChordMask;
  const bool pressed = event->type == KeyPress;
  // The first record with this keycode whose condition fits wins.
  for (auto& grab : self->grabs_) {
    if (grab.keycode != event->xkey.keycode) continue;
    // A release counts whatever modifiers are still held (they may go first); a press must match.
    if (pressed ? grab.modifiers != state : !grab.down) continue;
    // A key held down repeats its press: the page hears one press per stroke.
    if (pressed && grab.down) return GDK_FILTER_REMOVE;
    // down remembers the press, so the matching release fires even after the modifiers are let go,
    // and repeated presses are swallowed.
    grab.down = pressed;
    // The handler may change the grabs; call a copy.
    auto on_key = grab.on_key;
    on_key(pressed);
    return GDK_FILTER_REMOVE;
  }
  return GDK_FILTER_CONTINUE;
}

}  // namespace mirel::platform::linux_impl
