/*
 * Builds the two scripts that each window's content manager injects: one defines the IPC object,
 * and the other reroutes outbound link clicks through it.
 */
#include "platform/linux/shell/page_scripts.h"

#include "common/page_outlet.h"

namespace mirel::platform::linux_impl {

std::string ipc_bootstrap_script(const std::string& label) {
  // The label is inserted as JSON text, and defineProperty fixes the object so page code cannot
  // replace it; a page without the mirel handler gets nothing.
  return R"js((() => {
  const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.mirel;
  if (!handler || window.__MIREL_IPC__) return;
  const ipc = {
    label: )js" +
         script_json(Json(label)) +
         R"js(,
    platform: "linux",
    post: (text) => handler.postMessage(text),
    channel(id, message) {
      if (ipc.onChannel) ipc.onChannel(id, message);
    },
    event(name, payload) {
      if (ipc.onEvent) ipc.onEvent(name, payload);
    },
  };
  Object.defineProperty(window, "__MIREL_IPC__", { value: ipc, writable: false, configurable: false });
})();)js";
}

std::string link_opener_script() {
  // Only left clicks without Meta or Alt are taken, and only on http, https, mailto or tel links
  // that target _blank or are Ctrl- or Shift-clicked; each becomes an opener|open_url command.
  return R"js(window.addEventListener("click", (event) => {
  if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
  const link = event.target instanceof Element ? event.target.closest("a[href]") : null;
  if (!link || !link.href) return;
  let url;
  try {
    url = new URL(link.href, window.location.href);
  } catch {
    return;
  }
  const external = link.target === "_blank" || event.ctrlKey || event.shiftKey;
  if (!external || !["http:", "https:", "mailto:", "tel:"].includes(url.protocol)) return;
  event.preventDefault();
  if (window.__MIREL_IPC__) {
    window.__MIREL_IPC__.post(JSON.stringify({ cmd: "opener|open_url", args: { url: url.href } })).catch(() => {});
  }
});)js";
}

}  // namespace mirel::platform::linux_impl
