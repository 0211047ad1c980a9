import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { ConfirmDialogHost } from "../shell";
import { DocumentsStep } from "./DocumentsStep";
import { useDocuments } from "./useDocuments";

function Step() {
  return (
    <>
      <DocumentsStep documents={useDocuments()} />
      <ConfirmDialogHost />
    </>
  );
}

const doc = (id: string, kind = "notes", status = "ready") => ({
  id,
  title: id,
  kind,
  status,
  created_at: "2026-12-01T00:00:00Z",
});

/** A service with `docs` that records requests and answers uploads as `answer`. */
function stubService(docs: ReturnType<typeof doc>[], answer?: { status: number; body: unknown }) {
  const requests: string[] = [];
  vi.stubGlobal(
    "fetch",
    vi.fn(async (url: string, init?: RequestInit) => {
      const path = new URL(url).pathname;
      const method = init?.method ?? "GET";
      requests.push(`${method} ${path}`);
      if (method === "GET") return Response.json({ documents: docs });
      if (method === "DELETE") {
        docs.splice(
          docs.findIndex((d) => path.endsWith(d.id)),
          1,
        );
        return new Response(null, { status: 204 });
      }
      if (answer && answer.status >= 400) return Response.json(answer.body, answer);
      const made = doc(`new-${docs.length}`, "resume");
      docs.push(made);
      return Response.json(made, { status: 201 });
    }),
  );
  return requests;
}

const upload = (bytes: number, name = "cv.pdf") => {
  const file = new File(["x"], name, { type: "application/pdf" });
  Object.defineProperty(file, "size", { value: bytes });
  fireEvent.change(screen.getByLabelText("Document file"), { target: { files: [file] } });
};

describe("documents step", () => {
  afterEach(() => {
    cleanup();
    vi.unstubAllGlobals();
  });

  it("refuses a file over 10 MB in the page, and reports an upload the service refused", async () => {
    const requests = stubService([], {
      status: 415,
      body: { error: { code: "unsupported_type", message: "Upload a PDF, DOCX, TXT or MD file." } },
    });
    render(<Step />);
    await screen.findByText(/No documents yet/);
    upload(10 * 1024 * 1024 + 1);
    expect(await screen.findByText("That file is over 10 MB.")).toBeVisible();
    expect(requests).not.toContain("POST /v1/documents");
    upload(1000);
    expect(
      await screen.findByText("Upload failed: Upload a PDF, DOCX, TXT or MD file."),
    ).toBeVisible();
  });

  it("saves pasted text only from 20 characters, and ticks the new document", async () => {
    stubService([]);
    render(<Step />);
    await screen.findByText(/No documents yet/);
    fireEvent.click(screen.getByRole("button", { name: "Paste text" }));
    const text = screen.getByLabelText("Text to save");
    const save = screen.getByRole("button", { name: "Save" });
    fireEvent.change(text, { target: { value: "a".repeat(19) } });
    expect(save).toBeDisabled();
    // Twenty characters, but mostly spaces: refused with the reason.
    fireEvent.change(text, { target: { value: `${" ".repeat(15)}short` } });
    await act(async () => fireEvent.click(save));
    expect(screen.getByText("Paste at least a few sentences (20+ characters).")).toBeVisible();
    fireEvent.change(text, { target: { value: "Twenty characters or more here." } });
    await act(async () => fireEvent.click(save));
    expect(await screen.findByRole("checkbox", { name: "Use new-0" })).toBeChecked();
    expect(screen.getByText("1 of 20 picked")).toBeVisible();
  });

  it("with 20 picked, leaves a new document unticked and disables the other boxes", async () => {
    stubService([...Array.from({ length: 20 }, (_, i) => doc(`r${i}`, "resume")), doc("extra")]);
    render(<Step />);
    expect(await screen.findByText("20 of 20 picked")).toBeVisible();
    expect(screen.getByText("That's 20: untick one to use another.")).toBeVisible();
    expect(screen.getByRole("checkbox", { name: "Use extra" })).toBeDisabled();
    upload(1000);
    expect(await screen.findByRole("checkbox", { name: "Use new-21" })).not.toBeChecked();
  });

  it("deletes after the confirmation and unticks", async () => {
    const requests = stubService([doc("cv", "resume")]);
    render(<Step />);
    expect(await screen.findByRole("checkbox", { name: "Use cv" })).toBeChecked();
    fireEvent.click(screen.getByRole("button", { name: "Delete cv" }));
    const dialog = await screen.findByRole("dialog", { name: "Delete “cv”?" });
    expect(
      within(dialog).getByText(
        "It's removed from Documents too, with the facts Mirel read from it.",
      ),
    ).toBeVisible();
    await act(async () => fireEvent.click(within(dialog).getByRole("button", { name: "Delete" })));
    await screen.findByText(/No documents yet/);
    expect(requests).toContain("DELETE /v1/documents/cv");
    expect(screen.getByText("0 of 20 picked")).toBeVisible();
  });
});
