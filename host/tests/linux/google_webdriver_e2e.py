#!/usr/bin/env python3
"""Sign-in end to end through the real Mirel host, driven by WebKitWebDriver.

usage: google_webdriver_e2e.py MIREL_BINARY SERVICE_BINARY TEST_BROWSER

Inside scripts/desktop-env only (it installs a stand-in default browser). Starts the local
service with one account, starts Mirel under WebDriver, and from the page calls
`google_sign_in` against the service's start page. The stand-in browser (a .desktop entry that
GIO opens) signs in on that page and follows the redirect to the host's loopback listener; the
page then exchanges code and verifier for a token and stores it with `save_token`.
Exits 0 on success and prints what went wrong otherwise.
"""

import json
import os
import socket
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.request
import uuid

EMAIL = "webdriver-e2e@example.test"
PASSWORD = "correct horse battery staple"


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def http(method, url, body=None, timeout=120):
    data = None if body is None else json.dumps(body).encode()
    request = urllib.request.Request(url, data=data, method=method, headers={"Content-Type": "application/json"})
    try:
        with urllib.request.urlopen(request, timeout=timeout) as response:
            return response.status, json.loads(response.read().decode() or "null")
    except urllib.error.HTTPError as error:
        return error.code, json.loads(error.read().decode() or "null")


def start_service(binary, data):
    subprocess.run([binary, "add-user", EMAIL, "--password-stdin", "--data", data], input=PASSWORD.encode(),
                   check=True, capture_output=True)
    service = subprocess.Popen([binary, "--port", "0", "--data", data], stdout=subprocess.PIPE, text=True)
    marker = "mirel-service: listening on "
    for line in service.stdout:
        if marker in line:
            return service, line.split(marker, 1)[1].strip()
    raise RuntimeError("the local service did not start")


def register_browser(browser, out):
    applications = os.path.join(os.environ["XDG_DATA_HOME"], "applications")
    os.makedirs(applications, exist_ok=True)
    with open(os.path.join(applications, "mirel-test-browser.desktop"), "w") as f:
        f.write("[Desktop Entry]\nType=Application\nName=Mirel Test Browser\n"
                f"Exec={browser} %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;\nNoDisplay=true\n")
    os.makedirs(os.environ["XDG_CONFIG_HOME"], exist_ok=True)
    with open(os.path.join(os.environ["XDG_CONFIG_HOME"], "mimeapps.list"), "w") as f:
        f.write("[Default Applications]\nx-scheme-handler/http=mirel-test-browser.desktop\n"
                "x-scheme-handler/https=mirel-test-browser.desktop\n")
    os.environ["MIREL_TEST_EMAIL"] = EMAIL
    os.environ["MIREL_TEST_PASSWORD"] = PASSWORD
    os.environ["MIREL_TEST_BROWSER_OUT"] = out


class Session:
    def __init__(self, driver_url, mirel):
        capabilities = {"capabilities": {"alwaysMatch": {
            "webkitgtk:browserOptions": {"binary": mirel, "args": ["--automation"]}}}}
        status, reply = http("POST", driver_url + "/session", capabilities)
        if status != 200:
            raise RuntimeError(f"no WebDriver session: {reply}")
        self.url = driver_url + "/session/" + reply["value"]["sessionId"]
        http("POST", self.url + "/timeouts", {"script": 90000})

    def invoke(self, command, args):
        """Calls a host command the way the page does; returns the parsed {"ok"|"err"} reply."""
        script = ("const done = arguments[arguments.length - 1];"
                  "const wait = () => window.__MIREL_IPC__ ? go() : setTimeout(wait, 50);"
                  "const go = () => window.__MIREL_IPC__.post(JSON.stringify({cmd: arguments[0], args: arguments[1]}))"
                  ".then(done, (e) => done(JSON.stringify({js: String(e)})));"
                  "wait();")
        status, reply = http("POST", self.url + "/execute/async", {"script": script, "args": [command, args]})
        if status != 200:
            raise RuntimeError(f"{command}: WebDriver error {reply}")
        return json.loads(reply["value"])

    def wait_for_text(self, text, timeout=30):
        deadline = time.time() + timeout
        while time.time() < deadline:
            status, reply = http("POST", self.url + "/execute/sync",
                                 {"script": "return document.body ? document.body.innerText : ''", "args": []})
            if status == 200 and text in (reply.get("value") or ""):
                return
            time.sleep(0.1)
        raise RuntimeError(f"the page never showed {text!r}")

    def close(self):
        http("DELETE", self.url)


def main():
    mirel, service_binary, browser = sys.argv[1:4]
    with tempfile.TemporaryDirectory(prefix="mirel-webdriver-") as tmp:
        register_browser(browser, os.path.join(tmp, "browser.txt"))
        service, api = start_service(service_binary, os.path.join(tmp, "data"))
        port = free_port()
        driver = subprocess.Popen(["WebKitWebDriver", f"--port={port}"], stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL)
        session = None
        try:
            driver_url = f"http://127.0.0.1:{port}"
            for _ in range(100):
                try:
                    http("GET", driver_url + "/status", timeout=2)
                    break
                except OSError:
                    time.sleep(0.1)
            session = Session(driver_url, mirel)
            # The sign-in screen cancels any browser sign-in when it appears: start after it has.
            session.wait_for_text("Welcome back")

            signed_in = session.invoke("google_sign_in", {"apiUrl": api, "attempt": str(uuid.uuid4())})
            if "ok" not in signed_in or list(signed_in["ok"]) != ["code", "verifier"]:
                raise RuntimeError(f"google_sign_in answered {signed_in}")
            status, exchanged = http("POST", api + "/v1/auth/desktop/exchange", signed_in["ok"])
            if status != 200 or not exchanged.get("access_token"):
                raise RuntimeError(f"the exchange answered {status}")
            token = exchanged["access_token"]

            if session.invoke("save_token", {"token": token}) != {"ok": None}:
                raise RuntimeError("save_token failed")
            if session.invoke("load_token", {}) != {"ok": token}:
                raise RuntimeError("load_token did not return the saved token")
            if session.invoke("clear_token", {}) != {"ok": None}:
                raise RuntimeError("clear_token failed")
            if session.invoke("load_token", {}) != {"ok": None}:
                raise RuntimeError("load_token after clear_token was not null")
            print("google sign-in through the host: ok")
            return 0
        except Exception as error:  # noqa: BLE001 - reported to the calling test
            print(f"failed: {error}")
            try:
                with open(os.path.join(tmp, "browser.txt")) as f:
                    print("browser ended on:\n" + f.read()[:2000])
            except OSError:
                pass
            return 1
        finally:
            if session:
                session.close()
            driver.terminate()
            driver.wait()
            service.terminate()
            service.wait()


sys.exit(main())
