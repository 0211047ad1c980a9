#!/usr/bin/env python3
"""start_capture and stop_capture through the real host under WebDriver: a tone plays into the
virtual microphone; the page's channel gets statuses, then 50 ms frames in order; after
stop_capture no frame arrives more than 200 ms later.

usage: pulse_capture_webdriver_e2e.py MIREL_BINARY
Run inside scripts/desktop-env. Prints "capture through the host: ok" on success.
"""

import json
import math
import os
import socket
import struct
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.request


def http(method, url, body=None, timeout=60):
    data = None if body is None else json.dumps(body).encode()
    request = urllib.request.Request(url, data=data, method=method, headers={"Content-Type": "application/json"})
    try:
        with urllib.request.urlopen(request, timeout=timeout) as response:
            return response.status, json.loads(response.read().decode() or "null")
    except urllib.error.HTTPError as error:
        return error.code, json.loads(error.read().decode() or "null")


def tone(path, seconds):
    samples = 16000 * seconds
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", 36 + samples * 2) + b"WAVEfmt "
                + struct.pack("<IHHIIHH", 16, 1, 1, 16000, 32000, 2, 16) + b"data" + struct.pack("<I", samples * 2))
        f.write(b"".join(struct.pack("<h", int(8000 * math.sin(i * 0.17))) for i in range(samples)))


class Session:
    def __init__(self, driver_url, mirel):
        capabilities = {"capabilities": {"alwaysMatch": {
            "webkitgtk:browserOptions": {"binary": mirel, "args": ["--automation"]}}}}
        status, reply = http("POST", driver_url + "/session", capabilities)
        if status != 200:
            raise RuntimeError(f"no WebDriver session: {reply}")
        self.url = driver_url + "/session/" + reply["value"]["sessionId"]
        http("POST", self.url + "/timeouts", {"script": 30000})

    def run(self, script, args=None):
        status, reply = http("POST", self.url + "/execute/sync", {"script": script, "args": args or []})
        if status != 200:
            raise RuntimeError(f"script failed: {reply}")
        return reply["value"]

    def invoke(self, command, args=None):
        script = ("const done = arguments[arguments.length - 1];"
                  "const wait = () => window.__MIREL_IPC__ ? go() : setTimeout(wait, 50);"
                  "const go = () => window.__MIREL_IPC__.post(JSON.stringify({cmd: arguments[0], args: arguments[1]}))"
                  ".then(done, (e) => done(JSON.stringify({js: String(e)})));"
                  "wait();")
        status, reply = http("POST", self.url + "/execute/async", {"script": script, "args": [command, args or {}]})
        if status != 200:
            raise RuntimeError(f"{command}: WebDriver error {reply}")
        return json.loads(reply["value"])

    def close(self):
        http("DELETE", self.url)


def check(condition, message):
    if not condition:
        raise AssertionError(message)


def main():
    mirel = sys.argv[1]
    with tempfile.TemporaryDirectory(prefix="mirel-capture-webdriver-") as tmp:
        wav = os.path.join(tmp, "tone.wav")
        tone(wav, 30)
        with socket.socket() as s:
            s.bind(("127.0.0.1", 0))
            port = s.getsockname()[1]
        driver = subprocess.Popen(["WebKitWebDriver", f"--port={port}"], stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL)
        session = player = None
        try:
            driver_url = f"http://127.0.0.1:{port}"
            for _ in range(100):
                try:
                    http("GET", driver_url + "/status", timeout=2)
                    break
                except OSError:
                    time.sleep(0.1)
            session = Session(driver_url, mirel)
            player = subprocess.Popen(["paplay", "--device=mic_feed", wav])
            # The page keeps what its channel receives, with the page's arrival time.
            session.invoke("stop_capture")  # also waits for the bridge to be there
            session.run("window.__got = []; window.__MIREL_IPC__.onChannel = (id, m) =>"
                        " window.__got.push({id, m, t: performance.now()}); return true;")
            started = session.invoke("start_capture", {"captureId": 7, "systemAudio": True, "micDeviceId": None,
                                                       "systemDevice": None, "onEvent": "__CHANNEL__:41"})
            check(started == {"ok": {"mic": True, "system": True, "micError": None, "systemError": None}},
                  f"start_capture: {started}")
            time.sleep(4)
            stop = session.run("window.__stopAt = performance.now(); return true;")
            stopped = session.invoke("stop_capture", {"captureId": 7})
            check(stopped == {"ok": None}, f"stop_capture: {stopped}")
            time.sleep(1)
            got = session.run("return {got: window.__got, stopAt: window.__stopAt};")
            check(stop, "no stop time")
            events = got["got"]
            check(all(e["id"] == 41 for e in events), "events on another channel")
            for channel in (0, 1):
                mine = [e["m"] for e in events if e["m"]["channel"] == channel]
                check(mine and mine[0]["kind"] == "status" and mine[0]["state"] == "active",
                      f"channel {channel} does not start with its active status: {mine[:1]}")
                frames = [m for m in mine if m["kind"] == "frame"]
                check(len(frames) >= 20, f"channel {channel}: only {len(frames)} frames")
                check(all(len(m["pcm"]) == 2136 for m in frames), f"channel {channel}: a frame of another size")
            mic_levels = sorted(e["m"]["rms"] for e in events
                                if e["m"]["kind"] == "frame" and e["m"]["channel"] == 0)
            check(abs(mic_levels[len(mic_levels) * 3 // 4] - 8000 / math.sqrt(2) / 32768) < 0.01,
                  f"microphone levels do not match the tone: {mic_levels[-5:]}")
            late = [e["t"] - got["stopAt"] for e in events if e["m"]["kind"] == "frame" and e["t"] > got["stopAt"] + 200]
            check(not late, f"frames arrived {late} ms after the stop")
            print("capture through the host: ok")
        finally:
            if player:
                player.terminate()
                player.wait()
            if session:
                session.close()
            driver.terminate()
            driver.wait()


if __name__ == "__main__":
    try:
        main()
    except Exception as error:  # the C++ wrapper shows this output on failure
        print(f"failed: {error}")
        sys.exit(1)
