import { act, cleanup, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { KEYS, browserHost, settings } from "../bridge";
import { ShellContext } from "./shell";
import { ShellStore } from "./shellStore";
import type { Screen } from "./screens";
import { DesktopIntegration } from "./DesktopIntegration";
import { REQUEST_CLOSE_EVENT } from "../desktop/preferences";

function mount(at: Screen) {
  const store = new ShellStore({
    api: { me: vi.fn(), logoutAll: vi.fn() },
    client: { setUnauthorizedHandler: vi.fn() },
    invoke: vi.fn(async () => null),
    getToken: () => "",
    setToken: () => undefined,
  });
  store.navigate(at);
  render(
    <ShellContext.Provider value={store}>
      <DesktopIntegration />
    </ShellContext.Provider>,
  );
  return store;
}

const hostCalls = () => browserHost().calls.map((c) => c.cmd);
const requestClose = () => act(() => void window.dispatchEvent(new Event(REQUEST_CLOSE_EVENT)));

describe("closing through the page", () => {
  beforeEach(() => {
    browserHost().calls.length = 0;
    settings.removeItem(KEYS.closeAction);
  });
  afterEach(cleanup);

  it("asks, hides to the tray and remembers the choice when told to", async () => {
    mount({ name: "home" });
    requestClose();
    expect(screen.getByRole("dialog", { name: "Close Mirel?" })).toBeInTheDocument();
    expect(screen.queryByRole("alert")).toBeNull();
    await userEvent.click(
      screen.getByRole("checkbox", { name: "Remember my choice (change it in Settings)" }),
    );
    await userEvent.click(screen.getByRole("button", { name: /Hide to tray/ }));
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(settings.getItem(KEYS.closeAction)).toBe("tray");
    await vi.waitFor(() => expect(hostCalls()).toContain("window|hide"));

    browserHost().calls.length = 0;
    requestClose();
    expect(screen.queryByRole("dialog")).toBeNull();
    await vi.waitFor(() => expect(hostCalls()).toContain("window|hide"));
  });

  it("quits at once with the stored action quit, and Cancel leaves everything as it was", async () => {
    settings.setItem(KEYS.closeAction, "quit");
    mount({ name: "home" });
    requestClose();
    await vi.waitFor(() => expect(hostCalls()).toContain("quit_app"));
    cleanup();
    settings.removeItem(KEYS.closeAction);
    browserHost().calls.length = 0;
    mount({ name: "home" });
    requestClose();
    await userEvent.click(screen.getByRole("button", { name: "Cancel" }));
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(hostCalls()).not.toContain("quit_app");
    expect(settings.getItem(KEYS.closeAction)).toBeNull();
  });

  it("always asks during a live session, with the warning", async () => {
    settings.setItem(KEYS.closeAction, "tray");
    mount({ name: "live", session: { id: "s1" } as never, launch: {} });
    requestClose();
    expect(screen.getByRole("alert")).toHaveTextContent("A session is running.");
    await userEvent.click(screen.getByRole("button", { name: "Quit Mirel" }));
    await vi.waitFor(() => expect(hostCalls()).toContain("quit_app"));
  });

  it("the host's close request is taken over and handled the same way", async () => {
    mount({ name: "home" });
    act(() => browserHost().emit("close-requested"));
    expect(screen.getByRole("dialog", { name: "Close Mirel?" })).toBeInTheDocument();
    expect(hostCalls()).toContain("window|prevent_close");
  });

  it("the host's quit confirmation quits at once outside a session", async () => {
    mount({ name: "home" });
    act(() => browserHost().emit("mirel:confirm-quit"));
    await vi.waitFor(() => expect(hostCalls()).toContain("quit_app"));
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it("a tray entry opens its screen", async () => {
    const store = mount({ name: "home" });
    act(() => browserHost().emit("mirel:tray", "history"));
    expect(store.getState().screen.name).toBe("history");
  });
});
