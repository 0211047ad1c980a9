#pragma once

#include <string>

namespace mirel::platform::linux_impl {

// Defines `window.__MIREL_IPC__` before any page script runs.
std::string ipc_bootstrap_script(const std::string& label);

// Sends `_blank` links and Ctrl/Shift-clicked links to the default browser.
std::string link_opener_script();

}  // namespace mirel::platform::linux_impl
