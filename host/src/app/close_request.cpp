/*
 * Hands a main-window close to the page. Each request gets a rising number and the page is told;
 * if prevent_close has not recorded that number within kCloseAnswerWait, the app exits.
 */
#include "app/close_request.h"

#include "app/app.h"
#include "app/quit_flow.h"

namespace mirel::app {

bool offer_close_to_page(App& app, const std::string& label) {
  if (label != "main" || !app.shell.outlet("main")) return false;
  const std::uint64_t number = ++app.close_requests.last;
  app.emit_to_main("close-requested", Json(nullptr));
  app.shell.post_to_main_after(kCloseAnswerWait, [&app, number] {
    if (app.close_requests.answered < number) exit_app(app);
  });
  return true;
}

void register_close_commands(App& app) {
  app.dispatcher.add("window|prevent_close", bridge::RunOn::Loop,
                     [&app](bridge::ArgReader&, const bridge::Invocation&) -> Result<Json> {
                       // Marks every request sent so far as answered.
                       app.close_requests.answered = app.close_requests.last;
                       return Json(nullptr);
                     });
}

}  // namespace mirel::app
