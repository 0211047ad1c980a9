// The setup screen against the real local service: documents, a saved setup across a reload,
// the ready check with a missing microphone, the session the service creates, and the review
// of a past session in History.
import type { Page } from "@playwright/test";
import WebSocket from "ws";
import { expect, scriptHost, signInWithPassword, test } from "./fixtures";
import type { LocalService } from "./service";
import { textPdf } from "./pdf";

/** A desktop without a microphone: outputs, no apps, and a capture that finds no microphone. */
async function hostWithoutMicrophone(page: Page): Promise<void> {
  await scriptHost(page, {
    list_audio_devices: { value: [] },
    list_output_devices: {
      value: [{ id: "speakers", name: "Speakers (HDA)", isDefault: true, isCommunications: true }],
    },
    list_audio_apps: { value: [] },
    audio_levels: { value: { apps: [], outputs: [], default_output: 0, communications: 0 } },
    app_icon: { value: null },
    start_capture: {
      value: { mic: false, system: true, micError: "Microphone not found", systemError: null },
    },
    stop_capture: { value: null },
  });
}

interface Session {
  id: string;
  title: string;
  type: string;
  language: string;
  length: string;
  style: string;
  document_ids: string[];
  workspace_id?: string;
}

async function sessions(service: LocalService, token: string): Promise<Session[]> {
  const response = await fetch(`${service.url}/v1/sessions`, {
    headers: { Authorization: `Bearer ${token}` },
  });
  return ((await response.json()) as { sessions: Session[] }).sessions;
}

test("a new user adds documents, saves a setup and starts past a failed check", async ({
  page,
  openApp,
  account,
  service,
}) => {
  await hostWithoutMicrophone(page);
  await openApp();
  await signInWithPassword(page, account);
  await page.getByRole("button", { name: /^Interview/ }).click();
  await expect(page.getByRole("heading", { name: "New session" })).toBeVisible();
  await expect(page.getByText("No documents yet.", { exact: false })).toBeVisible();
  // The sample tracker of a new account offers its interviews.
  await expect(page.getByText("Northwind Labs · Senior Security Engineer")).toBeVisible();

  // A real PDF resume, uploaded as a file.
  await page.getByLabel("Kind of document").selectOption("resume");
  await page.getByLabel("Document file").setInputFiles({
    name: "ada-resume.pdf",
    mimeType: "application/pdf",
    buffer: textPdf(["Ada Lovelace", "Analyst of engines at Babbage & Co, 1842 to 1852."]),
  });
  const resume = page.getByRole("checkbox", { name: "Use ada-resume" });
  await expect(resume).toBeChecked();
  await expect(page.locator(".document-pick", { hasText: "ada-resume" })).toContainText(
    "Resume · Ready",
  );

  // A pasted job description, with the kind's name as its title.
  await page.getByLabel("Kind of document").selectOption("job_description");
  await page.getByRole("button", { name: "Paste text" }).click();
  const save = page.getByRole("button", { name: "Save", exact: true });
  await page.getByLabel("Text to save").fill("Too short.");
  await expect(save).toBeDisabled();
  await page
    .getByLabel("Text to save")
    .fill("Acme seeks an analyst who can program the engine and explain it to others.");
  await save.click();
  const post = page.getByRole("checkbox", { name: "Use Job description" });
  await expect(post).toBeChecked();
  await expect(page.locator(".document-pick", { hasText: "Job description" })).toContainText(
    "Job description · Ready",
  );
  await expect(page.getByText("2 of 20 picked")).toBeVisible();

  // The choices, saved as a setup.
  await page.getByLabel("Role or goal").fill("Engine analyst");
  await page.getByLabel("Answer length").selectOption("short");
  await page.getByLabel("Answer style").selectOption("story");
  await page.getByRole("button", { name: "Save as new setup" }).click();
  await page.getByLabel("Name of the setup").fill("Acme — analyst");
  await page.getByLabel("Name of the setup").press("Enter");
  await expect(page.getByText("Saved.", { exact: true })).toBeVisible();
  await expect(page.getByRole("button", { name: "Update “Acme — analyst”" })).toBeDisabled();

  // After a reload the remembered setup comes back; choosing none and then the setup again
  // applies it over other choices.
  await page.reload();
  await page.getByRole("button", { name: /^Interview/ }).click();
  const setups = page.getByRole("combobox", { name: "Saved setup" });
  await expect(setups).toHaveValue(/.+/);
  await expect(page.getByLabel("Role or goal")).toHaveValue("Engine analyst");
  await setups.selectOption("");
  await page.getByLabel("Role or goal").fill("Something else");
  await page.getByRole("checkbox", { name: "Use Job description" }).uncheck();
  await setups.selectOption({ label: "Acme — analyst" });
  await expect(page.getByLabel("Role or goal")).toHaveValue("Engine analyst");
  await expect(page.getByRole("checkbox", { name: "Use Job description" })).toBeChecked();
  await expect(page.getByLabel("Answer length")).toHaveValue("short");
  await page.getByLabel("Answer style").selectOption("concise");
  await expect(page.getByRole("button", { name: "Update “Acme — analyst”" })).toBeEnabled();
  await page.getByLabel("Answer style").selectOption("story");

  // The ready check flags the missing microphone; Start waits for a confirmed override.
  const readyCheck = page.getByRole("region", { name: "Ready check" });
  await expect(readyCheck).toContainText("1 problem to fix");
  await expect(readyCheck).toContainText("Microphone — No microphone found.");
  const start = page.getByRole("button", { name: "Fix 1 problem to start" });
  await expect(start).toBeDisabled();
  await page.getByRole("button", { name: "Start without these checks" }).click();
  const dialog = page.getByRole("dialog", { name: "Start with problems?" });
  await expect(dialog).toContainText("Microphone: No microphone found.");
  await dialog.getByRole("button", { name: "Cancel" }).click();
  await expect(page.getByRole("heading", { name: "New session" })).toBeVisible();
  await page.getByRole("button", { name: "Start without these checks" }).click();
  await dialog.getByRole("button", { name: "Start anyway" }).click();
  await expect(page.getByRole("heading", { name: "New session" })).toBeHidden();

  const token = await service.signIn(account);
  const documents = (await (
    await fetch(`${service.url}/v1/documents`, { headers: { Authorization: `Bearer ${token}` } })
  ).json()) as { documents: Array<{ id: string; title: string }> };
  const [made] = await sessions(service, token);
  expect(made).toMatchObject({
    type: "interview",
    language: "en",
    length: "short",
    style: "story",
    role: "Engine analyst",
    workspace_id: expect.any(String),
  });
  expect(new Set(made!.document_ids)).toEqual(new Set(documents.documents.map((d) => d.id)));
});

test("an upcoming interview from the tracker sets the role, documents and session", async ({
  page,
  openApp,
  account,
  service,
}) => {
  const token = await service.signIn(account);
  await service.post(
    "/v1/documents/text",
    { kind: "resume", title: "Ada — resume", text: "Ten years of application security." },
    token,
  );
  await scriptHost(page, {
    list_audio_devices: { value: [{ id: "mic", name: "Microphone (USB)", isDefault: true }] },
    list_output_devices: { value: [] },
    list_audio_apps: { value: [] },
    audio_levels: { value: { apps: [], outputs: [], default_output: 0, communications: 0 } },
    app_icon: { value: null },
    start_capture: { value: { mic: true, system: true, micError: null, systemError: null } },
    stop_capture: { value: null },
  });
  await openApp();
  await signInWithPassword(page, account);
  await page.getByRole("button", { name: /^Interview/ }).click();
  await page.getByRole("button", { name: "Use Northwind Labs · Senior Security Engineer" }).click();
  const card = page.locator(".loaded-interview");
  await expect(card).toContainText("Northwind Labs · Technical interview");
  await expect(card).toContainText("Loaded: the job post and your resume.");
  await expect(page.getByLabel("Role or goal")).toHaveValue("Senior Security Engineer");
  await expect(
    page.getByRole("checkbox", { name: "Use Northwind Labs — Senior Security Engineer" }),
  ).toBeChecked();
  await expect(page.getByRole("checkbox", { name: "Use Ada — resume" })).toBeChecked();

  await page.getByRole("button", { name: "Start Session" }).click();
  await expect(page.getByRole("heading", { name: "New session" })).toBeHidden();
  const [made] = await sessions(service, token);
  expect(made).toMatchObject({
    title: "Northwind Labs — Technical interview",
    role: "Senior Security Engineer",
    company: "Northwind Labs",
    interview: {
      application_id: expect.any(String),
      interview_round_id: expect.any(String),
      interview_stage: "technical",
    },
  });
  expect(made!.document_ids).toHaveLength(2);
});

test("home's upcoming interview opens setup with it loaded; Documents adds and deletes", async ({
  page,
  openApp,
  account,
}) => {
  await openApp();
  await signInWithPassword(page, account);
  await page
    .getByRole("button", { name: "Set up Northwind Labs · Senior Security Engineer" })
    .click();
  await expect(page.locator(".loaded-interview")).toContainText(
    "Northwind Labs · Technical interview",
  );
  await expect(page.locator(".loaded-interview")).toContainText("Loaded: the job post.");
  await page.getByRole("button", { name: "Don't use this interview" }).click();
  await expect(page.getByText("Upcoming interviews")).toBeVisible();

  await page
    .getByRole("navigation", { name: "Main" })
    .getByRole("button", { name: "Documents" })
    .click();
  await expect(page.getByText("Job description · Ready", { exact: false })).toBeVisible();
  await page.getByLabel("Kind of document").selectOption("notes");
  await page.getByRole("button", { name: "Paste text" }).click();
  await page.getByLabel("Text to save").fill("The story of the engine that would not compute.");
  await page.getByRole("button", { name: "Save", exact: true }).click();
  const remove = page.getByRole("button", { name: "Delete Notes" });
  await expect(page.locator(".list-row", { has: remove })).toContainText("Notes · Ready");
  await remove.click();
  await page.getByRole("dialog").getByRole("button", { name: "Delete" }).click();
  await expect(remove).toBeHidden();
});

/** A session the service has heard: a replayed interview up to its first answer, then ended. */
async function pastSession(service: LocalService, token: string): Promise<string> {
  const created = await service.post<{ id: string }>(
    "/v1/sessions",
    { type: "interview", title: "Replayed interview", document_ids: [] },
    token,
  );
  const { ticket } = await service.post<{ ticket: string }>(
    `/v1/sessions/${created.id}/live-ticket`,
    {},
    token,
  );
  const socket = new WebSocket(
    `${service.url.replace(/^http/, "ws")}/v1/sessions/${created.id}/live?ticket=${ticket}`,
  );
  const seen: string[] = [];
  const waitFor = (type: string) =>
    new Promise<void>((resolve, reject) => {
      const check = () => seen.includes(type) && resolve();
      socket.on("message", (raw, binary) => {
        if (!binary) seen.push((JSON.parse(raw.toString()) as { type: string }).type);
        check();
      });
      socket.on("close", () => reject(new Error(`closed before ${type}: ${seen.join(",")}`)));
      check();
    });
  const send = (type: string, data: Record<string, unknown> = {}) =>
    socket.send(JSON.stringify({ v: 1, type, ts: Date.now(), data }));
  await new Promise((resolve, reject) => socket.once("open", resolve).once("error", reject));
  send("session.start", { settings: { auto_answer: true } });
  await waitFor("session.started");
  send("dev.simulate", { fixture: "technical_interview", speed: 10 });
  await waitFor("answer.completed");
  send("session.end");
  await waitFor("session.ended");
  socket.close();
  return created.id;
}

test("a past session opens in History with its transcript, questions and answers", async ({
  page,
  openApp,
  account,
  service,
}) => {
  const token = await service.signIn(account);
  await pastSession(service, token);
  await openApp();
  await signInWithPassword(page, account);
  await page
    .getByRole("navigation", { name: "Main" })
    .getByRole("button", { name: "History" })
    .click();
  await page.getByRole("button", { name: /Replayed interview/ }).click();
  const review = page.getByRole("article", { name: "Session review" });
  await expect(review.getByRole("heading", { name: "Replayed interview" })).toBeVisible();
  await expect(review.getByRole("definition").filter({ hasText: "Ended" }).first()).toBeVisible();
  const lines = review.getByRole("list", { name: "Transcript lines" }).getByRole("listitem");
  await expect(lines.first()).toContainText("Interviewer");
  expect(await lines.count()).toBeGreaterThan(1);
  const question = review.locator(".review-question").first();
  await expect(question.locator(".review-answer")).not.toBeEmpty();
  await page.screenshot({ path: test.info().outputPath("history-review.png"), fullPage: true });
});
