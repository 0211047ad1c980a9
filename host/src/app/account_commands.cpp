/*
 * Registers the account commands with the app's dispatcher. Token commands run on the loop, call
 * the token store, and wipe their plaintext copies of the token. Sign-in runs as a blocking
 * command whose browser and panel callbacks are sent to the main thread through the shell, and it
 * answers with the code and verifier. Cancel marks the shared attempt.
 */
#include "app/account_commands.h"

#include "account/google_sign_in.h"
#include "account/secure_wipe.h"
#include "account/token_store.h"

namespace mirel::app {

namespace {

using bridge::ArgReader;
using bridge::Invocation;
using bridge::RunOn;

void register_token_commands(App& app, platform::CredentialStore& credentials) {
  app.dispatcher.add("save_token", RunOn::Loop, [&credentials](ArgReader& args, const Invocation&) -> Result<Json> {
    auto token = args.required<std::string>("token");
    if (!args) return args.error();
    auto saved = account::save_token(credentials, token);
    // The token is wiped whether or not saving succeeded.
    account::wipe(token);
    if (!saved) return fail(saved.error());
    return Json(nullptr);
  });
  app.dispatcher.add("load_token", RunOn::Loop, [&credentials](ArgReader&, const Invocation&) -> Result<Json> {
    auto loaded = account::load_token(credentials);
    if (!loaded) return fail(loaded.error());
    if (!loaded->has_value()) return Json(nullptr);
    // The Json holds its own copy, so the loaded string can be wiped while the token is still
    // returned.
    Json token = **loaded;
    account::wipe(**loaded);
    return token;
  });
  app.dispatcher.add("clear_token", RunOn::Loop, [&credentials](ArgReader&, const Invocation&) -> Result<Json> {
    auto cleared = account::clear_token(credentials);
    if (!cleared) return fail(cleared.error());
    return Json(nullptr);
  });
}

void register_sign_in_commands(App& app, AccountPlatform platform, account::ListenerTimings timings) {
  // This command is Blocking because google_sign_in waits on the listener, by default for up to
  // 300 seconds.
  app.dispatcher.add("google_sign_in", RunOn::Blocking,
                     [&app, platform, timings](ArgReader& args, const Invocation&) -> Result<Json> {
                       auto api_url = args.required<std::string>("apiUrl");
                       auto attempt = args.required<std::string>("attempt");
                       if (!args) return args.error();
                       account::SignInServices services{
                           platform.random,
                           platform.sha256,
                           [&app](const std::string& url) {
                             // The browser is opened on the main thread through run_on_main, and
                             // its result is handed back to open_browser.
                             return platform::run_on_main(app.shell, [&app, &url] { return app.shell.open_url(url); });
                           },
                           [&app] { platform::run_on_main(app.shell, [&app] { show_main_panel(app); }); },
                           timings,
                       };
                       // Every call shares app.google_attempt, so a second call with the same id
                       // joins the first one.
                       auto result = account::google_sign_in(app.google_attempt, services, api_url, attempt);
                       if (!result) return fail(result.error());
                       Json answer = Json::object();
                       answer["code"] = result->code;
                       answer["verifier"] = result->verifier;
                       return answer;
                     });
  // Cancelling runs on the loop, so it can reach the attempt while the blocking sign-in call is
  // still waiting.
  app.dispatcher.add("google_sign_in_cancel", RunOn::Loop, [&app](ArgReader&, const Invocation&) -> Result<Json> {
    account::cancel_attempt(app.google_attempt);
    return Json(nullptr);
  });
}

}  // namespace

void register_account_commands(App& app, AccountPlatform platform, account::ListenerTimings timings) {
  register_token_commands(app, platform.credentials);
  register_sign_in_commands(app, platform, timings);
}

}  // namespace mirel::app
