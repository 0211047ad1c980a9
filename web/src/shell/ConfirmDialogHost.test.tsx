import { act, cleanup, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it } from "vitest";
import { confirmAction } from "../ui/confirm";
import type { ConfirmRequest } from "../ui/confirm";
import { ConfirmDialogHost } from "./ConfirmDialogHost";

function ask(request: ConfirmRequest) {
  let answer: Promise<boolean> = Promise.resolve(false);
  act(() => {
    answer = confirmAction(request);
  });
  return answer;
}

describe("ConfirmDialogHost", () => {
  afterEach(cleanup);

  it("uses the default labels and answers true on confirm", async () => {
    render(<ConfirmDialogHost />);
    const answer = ask({ title: "Delete it?" });
    await userEvent.click(screen.getByRole("button", { name: "Confirm" }));
    await expect(answer).resolves.toBe(true);
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it.each([
    [
      "the cancel button",
      async () => userEvent.click(screen.getByRole("button", { name: "Keep" })),
    ],
    ["Escape", async () => userEvent.keyboard("{Escape}")],
    [
      "a click on the backdrop",
      async () => {
        const user = userEvent.setup({ pointerEventsCheck: 0 });
        await user.click(document.querySelector(".dialog-backdrop")!);
      },
    ],
  ])("%s answers false", async (_name, dismiss) => {
    render(<ConfirmDialogHost />);
    const answer = ask({ title: "Leave?", cancelLabel: "Keep", confirmLabel: "Leave" });
    expect(screen.getByRole("dialog", { name: "Leave?" })).toBeVisible();
    await dismiss();
    await expect(answer).resolves.toBe(false);
  });

  it("with typeToConfirm, confirms only once the exact text is typed; Enter confirms", async () => {
    render(<ConfirmDialogHost />);
    const answer = ask({ title: "Delete account?", typeToConfirm: "DELETE", danger: true });
    const confirm = screen.getByRole("button", { name: "Confirm" });
    const field = screen.getByRole("textbox");
    await userEvent.type(field, "delete{Enter}");
    expect(confirm).toBeDisabled();
    expect(screen.getByRole("dialog")).toBeVisible();
    await userEvent.clear(field);
    await userEvent.type(field, "DELETE");
    expect(confirm).toBeEnabled();
    await userEvent.keyboard("{Enter}");
    await expect(answer).resolves.toBe(true);
  });

  it("shows one request at a time, in order", async () => {
    render(<ConfirmDialogHost />);
    const first = ask({ title: "First?" });
    const second = ask({ title: "Second?" });
    expect(screen.getAllByRole("dialog")).toHaveLength(1);
    await userEvent.click(screen.getByRole("button", { name: "Cancel" }));
    await expect(first).resolves.toBe(false);
    expect(screen.getByRole("dialog", { name: "Second?" })).toBeVisible();
    await userEvent.click(screen.getByRole("button", { name: "Confirm" }));
    await expect(second).resolves.toBe(true);
  });
});
