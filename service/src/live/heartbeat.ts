import type { WebSocket } from "ws";

/**
 * Pings the socket every `intervalMs`; a peer that has not answered the previous ping by the
 * next one is gone without a goodbye (sleep, cable, crash) and its socket is cut, so the
 * session hears `close` as for any other disconnect.
 */
export function keepAlive(socket: WebSocket, intervalMs: number): void {
  let answered = true;
  socket.on("pong", () => (answered = true));
  const timer = setInterval(() => {
    if (!answered) return socket.terminate();
    answered = false;
    socket.ping();
  }, intervalMs);
  timer.unref();
  socket.on("close", () => clearInterval(timer));
}
