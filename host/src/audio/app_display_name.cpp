/*
 * Maps an executable name to a name for display: a fixed table of known applications first,
 * matched after ASCII lowercasing, else the name with its trailing ".exe" and ".EXE" suffixes
 * removed.
 */
#include "audio/app_display_name.h"

#include <array>
#include <utility>

#include "audio/ascii_case.h"

namespace mirel::audio {

namespace {

// Keys in lower case: the Windows executables and the Linux ones of the same applications.
constexpr std::array<std::pair<std::string_view, std::string_view>, 37> kKnownApps{{
    {"zoom.exe", "Zoom"},
    {"ms-teams.exe", "Microsoft Teams"},
    {"teams.exe", "Microsoft Teams (classic)"},
    {"chrome.exe", "Google Chrome"},
    {"msedge.exe", "Microsoft Edge"},
    {"firefox.exe", "Firefox"},
    {"brave.exe", "Brave"},
    {"opera.exe", "Opera"},
    {"slack.exe", "Slack"},
    {"discord.exe", "Discord"},
    {"webexmta.exe", "Webex"},
    {"ciscocollabhost.exe", "Webex"},
    {"skype.exe", "Skype"},
    {"zoom", "Zoom"},
    {"zoom.real", "Zoom"},
    {"teams-for-linux", "Microsoft Teams"},
    {"teams", "Microsoft Teams (classic)"},
    {"chrome", "Google Chrome"},
    {"google-chrome", "Google Chrome"},
    {"google-chrome-stable", "Google Chrome"},
    {"chromium", "Chromium"},
    {"chromium-browser", "Chromium"},
    {"msedge", "Microsoft Edge"},
    {"microsoft-edge", "Microsoft Edge"},
    {"microsoft-edge-stable", "Microsoft Edge"},
    {"firefox", "Firefox"},
    {"firefox-esr", "Firefox"},
    {"firefox-bin", "Firefox"},
    {"brave", "Brave"},
    {"brave-browser", "Brave"},
    {"opera", "Opera"},
    {"slack", "Slack"},
    {"discord", "Discord"},
    {"skype", "Skype"},
    {"skypeforlinux", "Skype"},
    {"webex", "Webex"},
    {"ciscocollabhost", "Webex"},
}};

}  // namespace

std::string app_display_name(std::string_view exe) {
  // Only the lookup key is lowercased, so "Chrome.EXE" matches "chrome.exe" and returns "Google
  // Chrome".
  const std::string key = ascii_lowercase(exe);
  // A linear scan of the table; the first equal key wins.
  for (const auto& [known, name] : kKnownApps)
    if (key == known) return std::string(name);
  // The fallback keeps the original case and strips ".exe" before ".EXE": "App.EXE.exe" becomes
  // "App", but "App.exe.EXE" becomes "App.exe", and a mixed-case ".Exe" stays.
  std::string_view name = exe;
  while (name.ends_with(".exe")) name.remove_suffix(4);
  while (name.ends_with(".EXE")) name.remove_suffix(4);
  return std::string(name);
}

}  // namespace mirel::audio
