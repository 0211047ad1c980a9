/*
 * Registers the global-shortcut commands over one GlobalKeys instance. A single GlobalShortcuts
 * object is shared by all four handlers through a shared_ptr, so whatever register adds is seen by
 * unregister, unregister_all and is_registered. Accelerator lists arrive as JSON and are checked
 * by accelerator_list before they reach it.
 */
#include "app/shortcut_commands.h"

#include <memory>

#include "shortcuts/global_shortcuts.h"

namespace mirel::app {

namespace {

using bridge::ArgReader;
using bridge::Invocation;
using bridge::RunOn;

// `shortcuts` is a list of accelerator texts.
Result<std::vector<std::string>> accelerator_list(const Json& value, const std::string& command) {
  // Anything but an array fails with a message naming the command and the value's type.
  if (!value.is_array())
    return fail("invalid args `shortcuts` for command `" + command +
                "`: invalid type: " + bridge::describe_json_value(value) + ", expected a sequence");
  std::vector<std::string> list;
  for (const auto& item : value) {
    // One non-string item rejects the whole list, so nothing from a partly bad list is passed on.
    if (!item.is_string())
      return fail("invalid args `shortcuts` for command `" + command +
                  "`: invalid type: " + bridge::describe_json_value(item) + ", expected a string");
    list.push_back(item.get<std::string>());
  }
  return list;
}

}  // namespace

void register_shortcut_commands(App& app, platform::GlobalKeys& keys) {
  // Grabs and key events live on the main thread: every command runs there.
  auto shortcuts = std::make_shared<shortcuts::GlobalShortcuts>(keys);
  app.dispatcher.add("global_shortcut|register", RunOn::Loop,
                     [shortcuts](ArgReader& args, const Invocation&) -> Result<Json> {
                       auto value = args.required<Json>("shortcuts");
                       // The handler channel is read alongside the list, and both must be present
                       // before the list is even checked.
                       auto handler = args.required<bridge::Channel>("handler");
                       if (!args) return args.error();
                       auto list = accelerator_list(value, "global_shortcut|register");
                       if (!list) return fail(list.error());
                       // All accelerators are registered with the one handler; a failure is
                       // returned with the shortcut module's message.
                       auto done = shortcuts->register_all(*list, handler);
                       if (!done) return fail(done.error());
                       return Json(nullptr);
                     });
  app.dispatcher.add("global_shortcut|unregister", RunOn::Loop,
                     [shortcuts](ArgReader& args, const Invocation&) -> Result<Json> {
                       auto value = args.required<Json>("shortcuts");
                       if (!args) return args.error();
                       auto list = accelerator_list(value, "global_shortcut|unregister");
                       if (!list) return fail(list.error());
                       auto done = shortcuts->unregister(*list);
                       if (!done) return fail(done.error());
                       return Json(nullptr);
                     });
  app.dispatcher.add("global_shortcut|unregister_all", RunOn::Loop,
                     [shortcuts](ArgReader&, const Invocation&) -> Result<Json> {
                       // Cannot fail: clearing always answers null.
                       shortcuts->unregister_all();
                       return Json(nullptr);
                     });
  app.dispatcher.add("global_shortcut|is_registered", RunOn::Loop,
                     [shortcuts](ArgReader& args, const Invocation&) -> Result<Json> {
                       // Takes a single accelerator under `shortcut`, unlike the other commands'
                       // `shortcuts` list.
                       auto accelerator = args.required<std::string>("shortcut");
                       if (!args) return args.error();
                       auto registered = shortcuts->is_registered(accelerator);
                       if (!registered) return fail(registered.error());
                       return Json(*registered);
                     });
}

}  // namespace mirel::app
