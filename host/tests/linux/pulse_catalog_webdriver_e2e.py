#!/usr/bin/env python3
"""The audio catalog through the real host under WebDriver: the page plays a tone of its own
and paplay plays into `speakers`; the lists and levels show paplay and never the page's audio.

usage: pulse_catalog_webdriver_e2e.py MIREL_BINARY
Run inside scripts/desktop-env. Prints "audio catalog through the host: ok" on success.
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
        f.write(b"".join(struct.pack("<h", int(16000 * math.sin(i * 0.2))) for i in range(samples)))


def page_pids():
    """Process ids of the sink inputs whose binary is WebKit's web process."""
    listing = subprocess.run(["pactl", "list", "sink-inputs"], capture_output=True, text=True).stdout
    pids, pid = set(), None
    for line in listing.splitlines():
        line = line.strip()
        if line.startswith("application.process.id = "):
            pid = int(line.split('"')[1])
        if line.startswith("application.process.binary = ") and "WebKitWebProcess" in line and pid:
            pids.add(pid)
    return pids


def eventually(check, limit=10.0):
    until = time.time() + limit
    while True:
        value = check()
        if value or time.time() > until:
            return value
        time.sleep(0.2)


class Session:
    def __init__(self, driver_url, mirel):
        capabilities = {"capabilities": {"alwaysMatch": {
            "webkitgtk:browserOptions": {"binary": mirel, "args": ["--automation"]}}}}
        status, reply = http("POST", driver_url + "/session", capabilities)
        if status != 200:
            raise RuntimeError(f"no WebDriver session: {reply}")
        self.url = driver_url + "/session/" + reply["value"]["sessionId"]
        http("POST", self.url + "/timeouts", {"script": 30000})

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

    def play_in_page(self):
        """Starts a tone in the page; a click gives the page the gesture audio needs."""
        script = ("document.body.addEventListener('click', () => { const c = new AudioContext();"
                  " const o = c.createOscillator(); const g = c.createGain(); g.gain.value = 0.3;"
                  " o.connect(g); g.connect(c.destination); o.start(); window.__tone = c; }); return true;")
        http("POST", self.url + "/execute/sync", {"script": script, "args": []})
        _, reply = http("POST", self.url + "/element", {"using": "css selector", "value": "body"})
        element = list(reply["value"].values())[0]
        http("POST", self.url + f"/element/{element}/click", {})

    def close(self):
        http("DELETE", self.url)


def check(condition, message):
    if not condition:
        raise AssertionError(message)


def main():
    mirel = sys.argv[1]
    with tempfile.TemporaryDirectory(prefix="mirel-catalog-webdriver-") as tmp:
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
            devices = session.invoke("list_audio_devices")
            check(devices == {"ok": [{"id": "mic", "name": "Virtual Microphone", "isDefault": True,
                                      "isCommunications": True}]}, f"list_audio_devices: {devices}")

            session.play_in_page()
            check(eventually(page_pids), "the page's tone never reached the server")
            player = subprocess.Popen(["paplay", "--device=speakers", wav])
            expected = [{"pid": player.pid, "exe": "pacat", "name": "pacat", "active": True}]
            apps = eventually(lambda: (lambda a: a if a.get("ok") == expected else None)(session.invoke("list_audio_apps")))
            check(apps, f"list_audio_apps: {session.invoke('list_audio_apps')}, page pids {page_pids()}")

            def loud():
                levels = session.invoke("audio_levels").get("ok") or {}
                return levels if any(a["peak"] > 0.4 for a in levels.get("apps", [])) else None
            levels = eventually(loud)
            check(levels, f"audio_levels never showed paplay: {session.invoke('audio_levels')}")
            check([a["pid"] for a in levels["apps"]] == [player.pid], f"audio_levels apps: {levels}")
            check(levels["default_output"] > 0.4, f"audio_levels default output: {levels}")
            print("audio catalog through the host: ok")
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
