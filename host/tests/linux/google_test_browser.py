#!/usr/bin/env python3
"""Stand-in default web browser for the sign-in tests.

Opens the start page it is given, fills in the local service's "Continue to Mirel" form with
MIREL_TEST_EMAIL and MIREL_TEST_PASSWORD (or presses Cancel when MIREL_TEST_BROWSER_ACTION is
"cancel"), follows the redirect to the desktop's loopback callback like a browser would, and
writes the status and page it ends on to MIREL_TEST_BROWSER_OUT.
"""

import html.parser
import os
import sys
import traceback
import urllib.parse
import urllib.request


class FormReader(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.action = None
        self.hidden = {}

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if tag == "form" and self.action is None:
            self.action = a.get("action")
        elif tag == "input" and a.get("type") == "hidden":
            self.hidden[a["name"]] = a.get("value", "")


def main():
    out = os.environ["MIREL_TEST_BROWSER_OUT"]
    try:
        start = sys.argv[1]
        with urllib.request.urlopen(start, timeout=20) as response:
            page = response.read().decode()
        form = FormReader()
        form.feed(page)
        fields = dict(form.hidden)
        fields["email"] = os.environ.get("MIREL_TEST_EMAIL", "")
        fields["password"] = os.environ.get("MIREL_TEST_PASSWORD", "")
        fields["action"] = os.environ.get("MIREL_TEST_BROWSER_ACTION", "continue")
        body = urllib.parse.urlencode(fields).encode()
        # The service answers 303 to the loopback callback; urllib follows it with a GET.
        with urllib.request.urlopen(urllib.parse.urljoin(start, form.action), data=body, timeout=20) as response:
            result = f"{response.status} {response.url}\n{response.read().decode()}"
    except Exception:  # noqa: BLE001 - the test reads whatever happened
        result = "browser failed\n" + traceback.format_exc()
    with open(out + ".part", "w") as f:
        f.write(result)
    os.replace(out + ".part", out)


main()
