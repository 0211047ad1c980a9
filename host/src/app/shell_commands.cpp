/*
 * Registers the window, event, opener, clipboard, window-state and webview commands that the pages
 * call through the dispatcher. Window commands go through window_command, which names them
 * `window|…`, runs them on the loop and resolves the target label before the body runs. The
 * action, query and flag helpers wrap setters, JSON getters and single WindowFlags members into
 * that shape. Several commands answer fixed values or do nothing, and the event commands fan
 * payloads out to window outlets.
 */
#include "app/shell_commands.h"
#include "common/window_labels.h"

#include <cmath>

namespace mirel::app {

namespace {

using bridge::ArgReader;
using bridge::Invocation;
using bridge::RunOn;

// Same shape as in the screen commands: success becomes JSON null, and a failure keeps its
// message.
Result<Json> done(const Result<void>& outcome) {
  if (!outcome) return fail(outcome.error());
  return Json(nullptr);
}

// Builds the monitor object; position, size and scale come straight from MonitorInfo without
// conversion.
Json monitor_json(const platform::MonitorInfo& m) {
  Json json{{"name", m.name},
            {"position", {{"x", m.x}, {"y", m.y}}},
            {"size", {{"width", m.width}, {"height", m.height}}},
            {"scaleFactor", m.scale}};
  // The work area is added only when both its sides are positive, so a monitor reporting 0 × 0 has
  // no `workArea` key at all.
  if (m.work_width > 0 && m.work_height > 0)
    json["workArea"] = {{"position", {{"x", m.work_x}, {"y", m.work_y}}},
                        {"size", {{"width", m.work_width}, {"height", m.work_height}}}};
  return json;
}

// A window command: the target is `label` if given, else the calling window.
void window_command(App& app, const std::string& name,
                    std::function<Result<Json>(platform::Shell&, const std::string&, ArgReader&)> body) {
  app.dispatcher.add("window|" + name, RunOn::Loop, [&app, body](ArgReader& args, const Invocation& call) {
    // A page that omits `label` acts on its own window, so a call from main with no label targets
    // main.
    auto label = args.optional<std::string>("label").value_or(call.window);
    if (!args) return Result<Json>(args.error());
    return body(app.shell, label, args);
  });
}

void register_window_commands(App& app) {
  using Shell = platform::Shell;
  // Wraps a Shell setter that returns Result<void> into a window command whose JSON answer is
  // null.
  const auto action = [&app](const std::string& name, std::function<Result<void>(Shell&, const std::string&)> f) {
    window_command(app, name,
                   [f](Shell& shell, const std::string& label, ArgReader&) { return done(f(shell, label)); });
  };
  action("show", [](Shell& s, const std::string& l) { return s.show(l); });
  action("hide", [](Shell& s, const std::string& l) { return s.hide(l); });
  action("close", [](Shell& s, const std::string& l) { return s.close(l); });
  action("minimize", [](Shell& s, const std::string& l) { return s.minimize(l); });
  action("unminimize", [](Shell& s, const std::string& l) { return s.unminimize(l); });
  action("unmaximize", [](Shell& s, const std::string& l) { return s.set_maximized(l, false); });
  action("set_focus", [](Shell& s, const std::string& l) { return s.focus(l); });
  action("start_dragging", [](Shell& s, const std::string& l) { return s.start_dragging(l); });
  // Applies no effect: it fails only when the window is missing, and succeeds otherwise.
  action("set_effects", [](Shell& s, const std::string& l) {
    return s.has_window(l) ? Result<void>() : Result<void>(fail("window not found: " + l));
  });
  // Both names share one body that reads the current maximized flag and sets its opposite, so two
  // quick calls return the window to where it started.
  for (const char* name : {"toggle_maximize", "internal_toggle_maximize"}) {
    action(name, [](Shell& s, const std::string& l) -> Result<void> {
      auto flags = s.flags(l);
      if (!flags) return fail(flags.error());
      return s.set_maximized(l, !flags->maximized);
    });
  }

  window_command(app, "set_always_on_top", [](Shell& s, const std::string& l, ArgReader& args) -> Result<Json> {
    bool value = args.required<bool>("value");
    if (!args) return args.error();
    return done(s.set_always_on_top(l, value));
  });
  window_command(app, "set_size", [](Shell& s, const std::string& l, ArgReader& args) -> Result<Json> {
    double width = args.required<double>("width");
    double height = args.required<double>("height");
    if (!args) return args.error();
    // Sizes arrive as doubles and are rounded to the nearest integer, half away from zero: 799.5
    // becomes 800 and 799.4 becomes 799.
    return done(s.set_size(l, static_cast<int>(std::lround(width)), static_cast<int>(std::lround(height))));
  });
  window_command(app, "set_position", [](Shell& s, const std::string& l, ArgReader& args) -> Result<Json> {
    double x = args.required<double>("x");
    double y = args.required<double>("y");
    if (!args) return args.error();
    return done(s.set_position(l, static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))));
  });

  // Like action, but the body's JSON result is returned as is.
  const auto query = [&app](const std::string& name, std::function<Result<Json>(Shell&, const std::string&)> f) {
    window_command(app, name, [f](Shell& shell, const std::string& label, ArgReader&) { return f(shell, label); });
  };
  // Inner and outer positions and sizes all read the same geometry, so each pair answers
  // identically.
  const auto position = [](Shell& s, const std::string& l) -> Result<Json> {
    auto g = s.geometry(l);
    if (!g) return fail(g.error());
    return Json{{"x", g->x}, {"y", g->y}};
  };
  const auto size = [](Shell& s, const std::string& l) -> Result<Json> {
    auto g = s.geometry(l);
    if (!g) return fail(g.error());
    return Json{{"width", g->width}, {"height", g->height}};
  };
  query("inner_position", position);
  query("outer_position", position);
  query("inner_size", size);
  query("outer_size", size);
  query("scale_factor", [](Shell& s, const std::string& l) -> Result<Json> {
    auto f = s.scale_factor(l);
    if (!f) return fail(f.error());
    return Json(*f);
  });
  query("title", [](Shell& s, const std::string& l) -> Result<Json> {
    auto t = s.title(l);
    if (!t) return fail(t.error());
    return Json(*t);
  });
  // The theme is always reported as dark, whatever the window.
  query("theme", [](Shell&, const std::string&) -> Result<Json> { return Json("dark"); });
  query("get_all_windows", [](Shell& s, const std::string&) -> Result<Json> { return Json(s.window_labels()); });
  query("current_monitor", [](Shell& s, const std::string& l) -> Result<Json> {
    auto m = s.monitor_of(l);
    // Any failure to find the window's monitor answers null, not an error.
    if (!m) return Json(nullptr);
    return monitor_json(*m);
  });
  query("primary_monitor", [](Shell& s, const std::string&) -> Result<Json> {
    auto list = s.monitors();
    // The first monitor in the shell's list is reported as primary; an empty list gives null.
    if (list.empty()) return Json(nullptr);
    return monitor_json(list.front());
  });
  query("available_monitors", [](Shell& s, const std::string&) -> Result<Json> {
    Json list = Json::array();
    for (const auto& m : s.monitors()) list.push_back(monitor_json(m));
    return list;
  });
  // The label is resolved but ignored; the point is tested against every monitor.
  window_command(app, "monitor_from_point", [](Shell& s, const std::string&, ArgReader& args) -> Result<Json> {
    double x = args.required<double>("x");
    double y = args.required<double>("y");
    if (!args) return args.error();
    // Each monitor's rectangle is half-open. On a monitor 1920 wide at x 0, x 1919.9 matches,
    // while x 1920 falls to the next monitor or to null. The first match in list order wins.
    for (const auto& m : s.monitors())
      if (x >= m.x && y >= m.y && x < m.x + m.width && y < m.y + m.height) return monitor_json(m);
    return Json(nullptr);
  });
  // Turns a pointer to a WindowFlags member into a query that returns that one flag, so each is_…
  // command reads fresh flags on every call.
  const auto flag = [&query](const std::string& name, bool platform::WindowFlags::*member) {
    query(name, [member](Shell& s, const std::string& l) -> Result<Json> {
      auto f = s.flags(l);
      if (!f) return fail(f.error());
      return Json((*f).*member);
    });
  };
  flag("is_visible", &platform::WindowFlags::visible);
  flag("is_maximized", &platform::WindowFlags::maximized);
  flag("is_minimized", &platform::WindowFlags::minimized);
  flag("is_fullscreen", &platform::WindowFlags::fullscreen);
  flag("is_decorated", &platform::WindowFlags::decorated);
  flag("is_focused", &platform::WindowFlags::focused);
  flag("is_always_on_top", &platform::WindowFlags::always_on_top);
  // These capabilities are not tracked: any existing window answers true, and a missing one fails.
  for (const char* name : {"is_resizable", "is_maximizable", "is_minimizable", "is_closable", "is_enabled"})
    query(name, [](Shell& s, const std::string& l) -> Result<Json> {
      if (!s.has_window(l)) return fail("window not found: " + l);
      return Json(true);
    });
}

void register_event_commands(App& app) {
  app.dispatcher.add("event|emit", RunOn::Loop, [&app](ArgReader& args, const Invocation&) -> Result<Json> {
    auto event = args.required<std::string>("event");
    auto payload = args.optional<Json>("payload").value_or(nullptr);
    if (!args) return args.error();
    // A broadcast reaches every window that has an outlet; windows without one are skipped
    // silently.
    for (const auto& label : app.shell.window_labels())
      if (auto outlet = app.shell.outlet(label)) outlet->deliver_event(event, payload);
    return Json(nullptr);
  });
  app.dispatcher.add("event|emit_to", RunOn::Loop, [&app](ArgReader& args, const Invocation&) -> Result<Json> {
    auto target = args.required<std::string>("target");
    auto event = args.required<std::string>("event");
    auto payload = args.optional<Json>("payload").value_or(nullptr);
    if (!args) return args.error();
    // An unknown target, or one without an outlet, is dropped, and the call still succeeds.
    if (auto outlet = app.shell.outlet(target)) outlet->deliver_event(event, payload);
    return Json(nullptr);
  });
  // Pages keep their own listener lists; the host delivers every event addressed to the window.
  for (const char* name : {"event|listen", "event|unlisten", "app|register_listener", "app|remove_listener"})
    app.dispatcher.add(name, RunOn::Loop, [](ArgReader&, const Invocation&) -> Result<Json> { return Json(nullptr); });
}

void register_misc_commands(App& app) {
  app.dispatcher.add("app|version", RunOn::Loop,
                     [&app](ArgReader&, const Invocation&) -> Result<Json> { return Json(app.config.version); });
  app.dispatcher.add("app|name", RunOn::Loop,
                     [&app](ArgReader&, const Invocation&) -> Result<Json> { return Json(app.config.product_name); });

  app.dispatcher.add("opener|open_url", RunOn::Async, [&app](ArgReader& args, const Invocation&) -> Result<Json> {
    auto url = args.required<std::string>("url");
    if (!args) return args.error();
    // The URL is checked against the permission table before anything opens; a refused URL fails
    // with its text in the message.
    if (!app.dispatcher.acl().opener_allows(url)) return fail("Not allowed to open url " + url);
    // The lambda captures url by reference, so it depends on run_on_main finishing before this
    // handler returns.
    return done(platform::run_on_main(app.shell, [&app, &url] { return app.shell.open_url(url); }));
  });
  app.dispatcher.add("clipboard|write_text", RunOn::Loop, [&app](ArgReader& args, const Invocation&) -> Result<Json> {
    auto text = args.required<std::string>("text");
    if (!args) return args.error();
    return done(app.shell.write_clipboard(text));
  });

  app.dispatcher.add("window_state|filename", RunOn::Loop,
                     [](ArgReader&, const Invocation&) -> Result<Json> { return Json(kWindowStateFileName); });
  app.dispatcher.add("window_state|save_window_state", RunOn::Loop,
                     [&app](ArgReader&, const Invocation&) -> Result<Json> {
                       // Saves every open window's state, merged with what the file already holds.
                       return done(record_windows(app.shell, app.window_state));
                     });
  app.dispatcher.add("window_state|restore_state", RunOn::Loop,
                     [&app](ArgReader& args, const Invocation& call) -> Result<Json> {
                       auto label = args.optional<std::string>("label").value_or(call.window);
                       if (!args) return args.error();
                       // The selector's state is never restored; the command answers null at once.
                       if (label == kSelectorLabel) return Json(nullptr);
                       auto states = app.window_state.load();
                       auto it = states.find(label);
                       // A label with no saved entry is left untouched, so this command never
                       // reaches restore_window's centering path.
                       if (it != states.end()) restore_window(app.shell, label, it->second);
                       return Json(nullptr);
                     });

  app.dispatcher.add("webview|get_all_webviews", RunOn::Loop,
                     [&app](ArgReader&, const Invocation&) -> Result<Json> { return Json(app.shell.window_labels()); });
  app.dispatcher.add("webview|webview_position", RunOn::Loop, [](ArgReader&, const Invocation&) -> Result<Json> {
    // The webview always sits at the window's origin.
    return Json{{"x", 0}, {"y", 0}};
  });
  app.dispatcher.add("webview|webview_size", RunOn::Loop, [&app](ArgReader&, const Invocation& call) -> Result<Json> {
    // The webview size is the geometry size of the calling window.
    auto g = app.shell.geometry(call.window);
    if (!g) return fail(g.error());
    return Json{{"width", g->width}, {"height", g->height}};
  });
  app.dispatcher.add("webview|internal_toggle_devtools", RunOn::Loop,
                     [](ArgReader&, const Invocation&) -> Result<Json> { return Json(nullptr); });
}

}  // namespace

void register_shell_commands(App& app) {
  register_window_commands(app);
  register_event_commands(app);
  register_misc_commands(app);
}

}  // namespace mirel::app
