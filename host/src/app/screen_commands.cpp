/*
 * Registers the screen-capture commands on the dispatcher: the selector request handshake, opening
 * and revealing the area selector, and still, region and scrolling captures. Arguments are read
 * through ArgReader and turned into screen types, the screen module does the work, and results
 * come back as JSON or null. The selector commands pass a protection step built by
 * protect_selector, so capture exclusion is set and flushed before the selector appears.
 */
#include "app/screen_commands.h"

#include "privacy/capture_protection.h"
#include "screen/scrolling_capture.h"
#include "screen/selector_requests.h"
#include "screen/selector_window.h"

namespace mirel::app {

using bridge::ArgReader;
using bridge::Invocation;
using bridge::RunOn;

namespace {

// Maps a void outcome to a JSON null on success, or passes its error through.
Result<Json> done(const Result<void>& outcome) {
  if (!outcome) return fail(outcome.error());
  return Json(nullptr);
}

// `request` as the page sends it: an object with the two identifiers as strings.
Result<screen::SelectorRequest> read_request(ArgReader& args, const std::string& command) {
  const Json value = args.required<Json>("request");
  // Fails with the reader's own message when `request` is absent.
  if (!args) return args.error();
  // Each error names the command, so one helper serves all three request commands.
  const auto invalid = [&](const std::string& detail) {
    return fail("invalid args `request` for command `" + command + "`: " + detail);
  };
  if (!value.is_object())
    return invalid("invalid type: " + bridge::describe_json_value(value) + ", expected struct SelectorRequest");
  screen::SelectorRequest request;
  // Both fields are required strings, and the first missing or mistyped one stops the read. Extra
  // keys in the object are ignored.
  for (auto [key, field] : {std::pair{"sessionId", &request.session_id}, {"requestId", &request.request_id}}) {
    auto it = value.find(key);
    if (it == value.end()) return invalid(std::string("missing field `") + key + "`");
    if (!it->is_string()) return invalid("invalid type: " + bridge::describe_json_value(*it) + ", expected a string");
    *field = it->get<std::string>();
  }
  return request;
}

// Capture protection on, verified by reading it back, then applied by the compositor before the
// selector shows. Where the desktop has no capture exclusion (X11) this succeeds without effect,
// and the selector keeps itself out of its captures by hiding.
screen::ProtectSelector protect_selector(App& app) {
  return [&app]() -> Result<void> {
    // Protection is set and then flushed. A failed set returns its own error, and a failed flush
    // returns its own prefixed message; either failure reaches the caller instead of success.
    if (auto set = privacy::set_capture_protection(app.capture_protection, kSelectorLabel, true); !set) return set;
    if (auto flushed = app.capture_protection.flush(); !flushed)
      return fail("Windows could not finish applying capture protection: " + flushed.error());
    return {};
  };
}

void register_request_commands(App& app) {
  app.dispatcher.add("begin_region_request", RunOn::Loop, [&app](ArgReader& args, const Invocation& call) {
    auto request = read_request(args, "begin_region_request");
    if (!request) return Result<Json>(fail(request.error()));
    // Whether the selector window exists right now is read here on the loop and handed to
    // begin_request.
    const bool open = app.shell.has_window(kSelectorLabel);
    return done(screen::begin_request(app.selector_requests, call.window, open, *request));
  });
  app.dispatcher.add("current_region_request", RunOn::Loop, [&app](ArgReader&, const Invocation& call) -> Result<Json> {
    auto current = screen::current_request(app.selector_requests, call.window);
    if (!current) return fail(current.error());
    // An outer failure is an error, while a lookup that finds no pending request for this window
    // answers null.
    return *current ? screen::selector_request_json(**current) : Json(nullptr);
  });
  app.dispatcher.add("check_region_request", RunOn::Loop, [&app](ArgReader& args, const Invocation& call) {
    auto request = read_request(args, "check_region_request");
    if (!request) return Result<Json>(fail(request.error()));
    return done(screen::check_request(app.selector_requests, call.window, *request));
  });
  app.dispatcher.add("clear_region_request", RunOn::Loop, [&app](ArgReader& args, const Invocation& call) {
    auto request = read_request(args, "clear_region_request");
    if (!request) return Result<Json>(fail(request.error()));
    return done(screen::clear_request(app.selector_requests, call.window, *request));
  });
}

void register_selector_commands(App& app) {
  // Runs async, not on the loop; the protection step is built fresh for each call.
  app.dispatcher.add("open_region_selector", RunOn::Async, [&app](ArgReader&, const Invocation&) {
    return done(screen::open_region_selector(app.shell, protect_selector(app)));
  });
  app.dispatcher.add("reveal_region_selector", RunOn::Loop, [&app](ArgReader& args, const Invocation&) {
    const bool keyboard = args.required<bool>("keyboard");
    // `keyboard` is required; without it the selector is not revealed.
    if (!args) return Result<Json>(args.error());
    return done(screen::reveal_region_selector(app.shell, protect_selector(app), keyboard));
  });
}

// All four numbers are read before one check, so any missing or mistyped field fails the whole
// area with the reader's error.
Result<screen::CaptureArea> read_area(ArgReader& args) {
  screen::CaptureArea area;
  area.x = args.required<double>("x");
  area.y = args.required<double>("y");
  area.width = args.required<double>("width");
  area.height = args.required<double>("height");
  if (!args) return args.error();
  return area;
}

void register_still_capture_commands(App& app, const screen::ScreenBackend& backend) {
  // The backend is copied into each lambda, while app is held by reference and must outlive the
  // dispatcher's handlers.
  app.dispatcher.add("capture_screen", RunOn::Async, [&app, backend](ArgReader&, const Invocation&) -> Result<Json> {
    auto result = screen::capture_screen(app.shell, backend);
    if (!result) return fail(result.error());
    return screen::screenshot_result_json(*result);
  });
  app.dispatcher.add("capture_region", RunOn::Async,
                     [&app, backend](ArgReader& args, const Invocation&) -> Result<Json> {
                       auto area = read_area(args);
                       if (!area) return fail(area.error());
                       auto result = screen::capture_region(app.shell, backend, *area);
                       if (!result) return fail(result.error());
                       return screen::screenshot_result_json(*result);
                     });
  // Waits out about half a second a step for up to 40 steps: on the blocking pool.
  app.dispatcher.add("capture_scrolling", RunOn::Blocking,
                     [&app, backend](ArgReader& args, const Invocation&) -> Result<Json> {
                       auto area = read_area(args);
                       if (!area) return fail(area.error());
                       auto result = screen::capture_scrolling(app.shell, backend, *area);
                       if (!result) return fail(result.error());
                       return screen::screenshot_result_json(*result);
                     });
}

}  // namespace

void register_screen_commands(App& app, screen::ScreenBackend backend) {
  // Any page asks before it offers a capture the session can't make.
  app.dispatcher.add("capabilities", RunOn::Loop, [backend](ArgReader&, const Invocation&) -> Result<Json> {
    // Answers from the backend alone, without touching the shell.
    return Json{{"scrollingCapture", screen::can_capture_scrolling(backend)}};
  });
  register_request_commands(app);
  register_selector_commands(app);
  register_still_capture_commands(app, backend);
}

}  // namespace mirel::app
