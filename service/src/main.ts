import Fastify from "fastify";
import { parseArgs } from "node:util";

const { values } = parseArgs({
  options: {
    host: { type: "string", default: "127.0.0.1" },
    port: { type: "string", default: "8787" },
    data: { type: "string" },
  },
});

const app = Fastify();
app.get("/health", async () => ({ status: "ok" }));
await app.listen({ host: values.host, port: Number(values.port) });
console.log(`mirel-service: listening on http://${values.host}:${values.port}`);
