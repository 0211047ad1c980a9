/*
 * Registers the two window-privacy commands, both run on the loop against the App's privacy state:
 * one sets the choices, the other reports them.
 */
#include "app/privacy_commands.h"

namespace mirel::app {

using bridge::ArgReader;
using bridge::Invocation;
using bridge::RunOn;

void register_privacy_commands(App& app) {
  app.dispatcher.add("set_window_privacy", RunOn::Loop, [&app](ArgReader& args, const Invocation&) -> Result<Json> {
    const bool shield = args.required<bool>("shield");
    const bool hide_from_taskbar = args.required<bool>("hideFromTaskbar");
    // Both flags are required; if either is missing or mistyped, the reader's error is returned
    // and nothing is changed.
    if (!args) return args.error();
    return privacy::set_window_privacy(app.privacy(), shield, hide_from_taskbar);
  });
  app.dispatcher.add("window_privacy_status", RunOn::Loop, [&app](ArgReader&, const Invocation&) -> Result<Json> {
    return privacy::privacy_status(app.privacy());
  });
}

}  // namespace mirel::app
