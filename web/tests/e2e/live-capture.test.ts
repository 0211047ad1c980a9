// A live session from setup to end with the scripted audio host: what the service records is
// exactly the audio sent while the session ran and was not paused.
import { existsSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { expect, signInWithPassword, test } from "./fixtures";
import { framePcm, scriptCaptureHost, sendFrames } from "./captureHost";

function recorded(dataDir: string, sessionId: string, name: string): Buffer {
  const file = join(dataDir, "audio", sessionId, name);
  return existsSync(file) ? readFileSync(file).subarray(44) : Buffer.alloc(0);
}

function expected(channel: number, ranges: Array<[number, number]>): Buffer {
  const parts: Buffer[] = [];
  for (const [from, to] of ranges) for (let n = from; n < to; n++) parts.push(framePcm(channel, n));
  return Buffer.concat(parts);
}

test("the service records the frames sent while the session ran, none while paused", async ({
  page,
  openApp,
  account,
  service,
}) => {
  await scriptCaptureHost(page);
  await openApp();
  await signInWithPassword(page, account);
  await page.getByRole("button", { name: /^Interview/ }).click();
  await expect(page.getByRole("heading", { name: "Who should Mirel hear?" })).toBeVisible();
  await page.getByRole("radio", { name: /Default output/ }).check();
  await page.getByRole("button", { name: "Start Session" }).click();

  await expect(page.getByRole("status").filter({ hasText: /^Listening$/ })).toBeVisible();
  const sessionId = await page.evaluate(
    () =>
      (JSON.parse(localStorage.getItem("mirel.lastLaunch") ?? "{}") as { sessionId: string })
        .sessionId,
  );
  const starts = await page.evaluate(() => window.__captureStarts!.map((s) => s.args));
  expect(starts.at(-1)).toMatchObject({
    micDeviceId: null,
    systemAudio: true,
    systemProcessId: null,
    systemDevice: "default",
  });

  await sendFrames(page, 0, 10);
  await expect
    .poll(() => recorded(service.dataDir, sessionId, "system.wav").length)
    .toBe(10 * 1600);

  // The meters show in the expanded panel.
  await page.getByRole("button", { name: "Expand" }).click();
  await page.getByRole("button", { name: "Pause", exact: true }).click();
  await expect(page.getByText("Paused — Mirel isn’t listening or answering.")).toBeVisible();
  await sendFrames(page, 10, 20);
  await expect(page.getByText("Mic paused")).toBeVisible();
  await page.getByRole("button", { name: "Resume", exact: true }).first().click();
  await expect(page.getByText("Paused — Mirel isn’t listening or answering.")).toBeHidden();
  await sendFrames(page, 20, 25);
  await expect
    .poll(() => recorded(service.dataDir, sessionId, "system.wav").length)
    .toBe(15 * 1600);

  await page.getByRole("button", { name: "End", exact: true }).click();
  await page.getByRole("button", { name: "End session" }).click();
  await expect(
    page.getByRole("heading", { name: /^Good (morning|afternoon|evening)/ }),
  ).toBeVisible();

  const ranges: Array<[number, number]> = [
    [0, 10],
    [20, 25],
  ];
  expect(recorded(service.dataDir, sessionId, "mic.wav").equals(expected(0, ranges))).toBe(true);
  expect(recorded(service.dataDir, sessionId, "system.wav").equals(expected(1, ranges))).toBe(true);
  const [lastStart, stops] = await page.evaluate(() => [
    window.__captureStarts!.at(-1)!.args.captureId,
    window.__captureStops!,
  ]);
  expect(stops.at(-1)).toEqual({ captureId: lastStart });
});

test("the audio test reports on the chosen app; Start warns that it is idle until confirmed", async ({
  page,
  openApp,
  account,
}) => {
  await scriptCaptureHost(page, [
    { pid: 4100, exe: "zoom", name: "Zoom", active: false },
    { pid: 4200, exe: "firefox-esr", name: "Firefox", active: true },
  ]);
  await openApp();
  await signInWithPassword(page, account);
  await page.getByRole("button", { name: /^Interview/ }).click();
  await page.getByRole("radio", { name: /^Zoom/ }).check();
  await expect(
    page.getByText(
      "Zoom isn't playing any sound right now, but Firefox is. Pick the app your interview is in.",
    ),
  ).toBeVisible();

  await page.getByRole("button", { name: "Test audio" }).click();
  await expect(page.getByRole("button", { name: "Stop test" })).toBeVisible();
  const testArgs = await page.evaluate(() => window.__captureStarts!.at(-1)!.args);
  expect(testArgs).toMatchObject({
    systemAudio: true,
    systemProcessId: 4100,
    systemProcessExe: "zoom",
  });
  await sendFrames(page, 0, 3);
  await page.getByRole("button", { name: "Stop test" }).click();
  await page.getByRole("button", { name: "Copy diagnostics" }).click();
  await expect(page.getByRole("button", { name: "Copied" })).toBeVisible();
  const report = JSON.parse((await page.evaluate(() => window.__copied!.at(-1)!)) as string) as {
    report: string;
    selection: { listen_to: string };
    channels: { mic: { frames: number } };
  };
  expect(report).toMatchObject({
    report: "mirel-audio-diagnostics",
    selection: { listen_to: "app: zoom" },
    channels: { mic: { frames: 3 } },
  });
  const stops = await page.evaluate(() => window.__captureStops!);
  expect(stops.at(-1)).toEqual({ captureId: testArgs.captureId });

  await page.getByRole("button", { name: "Start Session" }).click();
  await expect(
    page.getByText(
      "Zoom isn't playing any sound, but Firefox is. If your interview is in Firefox, Mirel won't hear the interviewer.",
    ),
  ).toBeVisible();
  await page.getByRole("button", { name: "Start with Zoom" }).click();
  await expect(page.getByRole("button", { name: "End", exact: true })).toBeVisible();
  const liveArgs = await page.evaluate(() => window.__captureStarts!.at(-1)!.args);
  expect(liveArgs).toMatchObject({
    systemAudio: true,
    systemProcessId: 4100,
    systemProcessExe: "zoom",
  });
});
