/*
 * Turns the application configuration's JSON text into an AppConfig: identity, the first window,
 * the content security policy, the capability object and the updater settings. builtin_app_config
 * feeds it the text compiled into the executable, and every failure comes back as a failed Result.
 */
#include "app/app_config.h"

namespace mirel::app {

extern const char kAppConfigJson[];

Result<AppConfig> parse_app_config(const std::string& text) {
  // With exceptions off, bad JSON gives a discarded value, so this one check rejects both
  // malformed text and valid non-object JSON such as an array.
  Json j = Json::parse(text, nullptr, false);
  if (!j.is_object()) return fail("the application configuration is not valid JSON");
  try {
    AppConfig c;
    const Json& identity = j.at("identity");
    c.product_name = identity.at("productName").get<std::string>();
    c.version = identity.at("version").get<std::string>();
    c.identifier = identity.at("identifier").get<std::string>();
    c.package_name = identity.at("packageName").get<std::string>();
    c.description = identity.at("description").get<std::string>();

    // Only the first window entry is read; an empty or missing windows array throws and ends in
    // the incomplete-configuration failure.
    const Json& w = j.at("windows").at(0);
    auto& spec = c.main_window;
    spec.label = w.at("label").get<std::string>();
    spec.page = w.at("url").get<std::string>();
    spec.title = w.at("title").get<std::string>();
    spec.width = w.at("width").get<int>();
    spec.height = w.at("height").get<int>();
    // Absent optional fields take these defaults, but a present field of the wrong type still
    // throws.
    spec.min_width = w.value("minWidth", 0);
    spec.min_height = w.value("minHeight", 0);
    spec.resizable = w.value("resizable", true);
    spec.decorations = w.value("decorations", true);
    spec.transparent = w.value("transparent", false);
    spec.always_on_top = w.value("alwaysOnTop", false);
    spec.skip_taskbar = w.value("skipTaskbar", false);
    spec.focusable = w.value("focusable", true);
    spec.center = w.value("center", true);

    c.content_security_policy = j.at("security").at("csp").get<std::string>();
    c.capability = j.at("capability");
    c.updater_pubkey = j.at("updater").at("pubkey").get<std::string>();
    c.require_signed_version = j.at("updater").value("requireSignedVersion", true);
    return c;
  } catch (const Json::exception& e) {
    return fail(std::string("the application configuration is incomplete: ") + e.what());
  }
}

Result<AppConfig> builtin_app_config() { return parse_app_config(kAppConfigJson); }

}  // namespace mirel::app
