// Records the server events of one simulated session on the real local service, one JSON text
// per line, for the reducer benchmark. Plays every fixture in turn on one session:
//   npx tsx bench/record-session.ts bench/session.jsonl
import { writeFileSync } from "node:fs";
import WebSocket from "ws";
import { startLocalService } from "../src/live/testing/localService";

const out = process.argv[2] ?? "bench/session.jsonl";
const fixtures = ["behavioral_interview", "technical_interview", "coding_interview", "meeting"];
const service = await startLocalService();
try {
  const token = await service.signIn("bench@mirel.test", "bench-password-1");
  const session = await service.request<{ id: string }>(token, "POST", "/v1/sessions", {
    type: "interview",
    auto_answer: true,
  });
  const { ticket } = await service.request<{ ticket: string }>(
    token,
    "POST",
    `/v1/sessions/${session.id}/live-ticket`,
  );
  const url = `${service.baseUrl.replace(/^http/, "ws")}/v1/sessions/${session.id}/live?ticket=${ticket}`;
  const socket = new WebSocket(url);
  const lines: string[] = [];
  let last = Date.now();
  socket.on("message", (data, binary) => {
    if (binary) return;
    lines.push(data.toString());
    last = Date.now();
  });
  await new Promise((done) => socket.once("open", done));
  const send = (type: string, data: object) =>
    socket.send(JSON.stringify({ v: 1, type, ts: Date.now(), data }));
  send("session.start", { settings: { auto_answer: true } });
  const began = Date.now();
  for (const fixture of fixtures) {
    send("dev.simulate", { fixture, speed: 10 });
    last = Date.now();
    while (Date.now() - last < 4000) await new Promise((r) => setTimeout(r, 200));
  }
  socket.close();
  writeFileSync(out, lines.join("\n") + "\n");
  const types = new Map<string, number>();
  for (const line of lines) {
    const type = (JSON.parse(line) as { type: string }).type;
    types.set(type, (types.get(type) ?? 0) + 1);
  }
  console.log(`${lines.length} events in ${Date.now() - began} ms`, Object.fromEntries(types));
} finally {
  await service.dispose();
}
