import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { api, apiClient, currentToken, setToken } from "../api";
import { browserHost } from "../bridge";
import { ShellContext, ShellStore } from "../shell";
import { SessionSetup } from "./SessionSetup";

function scriptAudioHost() {
  const host = browserHost();
  host.handle("list_audio_devices", () => [{ id: "mic", name: "Microphone", isDefault: true }]);
  host.handle("list_output_devices", () => []);
  host.handle("list_audio_apps", () => []);
  host.handle("audio_levels", () => ({
    apps: [],
    outputs: [],
    default_output: 0,
    communications: 0,
  }));
  host.handle("app_icon", () => null);
}

describe("starting a session", () => {
  afterEach(() => {
    cleanup();
    vi.unstubAllGlobals();
    localStorage.clear();
  });

  it("a session made after the user left is ended, not opened", async () => {
    scriptAudioHost();
    let created!: (response: Response) => void;
    const requests: string[] = [];
    vi.stubGlobal(
      "fetch",
      vi.fn((url: string, init?: RequestInit) => {
        const path = new URL(url).pathname;
        requests.push(`${init?.method ?? "GET"} ${path}`);
        if (path === "/v1/sessions" && init?.method === "POST") {
          return new Promise<Response>((resolve) => (created = resolve));
        }
        return Promise.resolve(new Response(JSON.stringify({ id: "s1" }), { status: 200 }));
      }),
    );
    const shell = new ShellStore({
      api,
      client: apiClient,
      invoke: async () => null,
      getToken: currentToken,
      setToken,
    });
    const navigate = vi.spyOn(shell, "navigate");
    const view = render(
      <ShellContext.Provider value={shell}>
        <SessionSetup initialType="phone" />
      </ShellContext.Provider>,
    );
    const start = await screen.findByRole("button", { name: "Start Session" });
    await vi.waitFor(() => expect(start).toBeEnabled());
    await act(async () => fireEvent.click(start));
    await vi.waitFor(() => expect(requests).toContain("POST /v1/sessions"));
    view.unmount();
    await act(async () => {
      created(new Response(JSON.stringify({ id: "s1", type: "phone", status: "active" })));
    });
    await vi.waitFor(() => expect(requests).toContain("POST /v1/sessions/s1/end"));
    expect(navigate).not.toHaveBeenCalledWith(expect.objectContaining({ name: "live" }));
  });
});
