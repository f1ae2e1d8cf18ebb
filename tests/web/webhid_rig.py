"""korvan-webhid-rig for the test files that ask for it.

A test file asks with a line of its own, `// webhid-rig: SETTINGS`: its
Chromium then runs inside the rig, where an emulated gamepad set up by
SETTINGS (korvan-flash --simulate's text, empty for the defaults) is a real
HID device that navigator.hid lists, granted to the harness's origin. While
it runs, the page asks the rig for an unplug, a new gamepad or the bytes of
the gamepad's flash through GET /rig?request=LINE ("unplug",
"plug SETTINGS", "flash OFFSET LENGTH"); the answer is the rig's line, "ok",
"ok HEX" or "error: ...".

Where the rig cannot run (no root, /dev/fuse, mount namespace, umockdev),
its test files are skipped, as the Linux HID tests are; under CI=true they
fail instead, since a skipped run would pass without WebHID tested.
"""

import os
import re
import shutil
import socket
from pathlib import Path

from test_file_markers import marker

# The rig's exit status when this machine cannot host it.
CANNOT_HOST = 77
CANNOT_HOST_LINE = re.compile(r"korvan-webhid-rig: cannot run here: (.*)")
REQUEST_TIMEOUT_SECONDS = 30


def wanted_settings(test_path):
    """The gamepad settings a test file asks the rig for, or None when it
    does not ask for the rig."""
    return marker(test_path, "webhid-rig")


def missing_plumbing_fails():
    return os.environ.get("CI") == "true"


class WebHidRig:
    """Starts browsers inside the rig, one test file at a time, and passes
    the page's requests on to the one running."""

    def __init__(self, rig, umockdev_wrapper, scratch):
        self._rig = rig
        self._wrapper = umockdev_wrapper or shutil.which("umockdev-wrapper")
        self._scratch = Path(scratch)
        self._control = None
        self._runs = 0

    def unavailable_reason(self):
        """Why no test file can run in the rig, or None."""
        if not self._rig or not Path(self._rig).is_file():
            return "no korvan-webhid-rig (run with --rig)"
        if not self._wrapper:
            return "umockdev-wrapper is not installed"
        return None

    def launcher(self, test, origin, settings):
        """The command line that runs a browser for `test` in the rig, and
        the environment it needs."""
        # Short: a Unix socket's path has room for about 100 characters.
        self._runs += 1
        self._control = self._scratch / f"rig-{self._runs}"
        self._control.mkdir()
        command = [
            self._wrapper,
            self._rig,
            f"--origin={origin}",
            f"--simulate={settings}",
            f"--control={self._control / 'socket'}",
            "--",
        ]
        # The test bed's and the gamepad's folders go with the scratch folder.
        return command, {"TMPDIR": str(self._control)}

    def request(self, query):
        """The GET /rig route: the rig's answer to ?request=LINE, or None
        when no rig runs."""
        line = query.get("request", "")
        if self._control is None or "\n" in line:
            return None
        try:
            with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as connection:
                connection.settimeout(REQUEST_TIMEOUT_SECONDS)
                connection.connect(str(self._control / "socket"))
                connection.sendall(line.encode() + b"\n")
                return connection.makefile("rb").readline().strip() or b"error: the rig gave no answer"
        except OSError as error:
            return f"error: the rig could not be asked: {error}".encode()

    def finish(self):
        self._control = None


def cannot_host_reason(exit_status, log_path):
    """Why the rig said it cannot run here, or None when it ran."""
    if exit_status != CANNOT_HOST:
        return None
    found = CANNOT_HOST_LINE.search(Path(log_path).read_text(errors="replace"))
    return found.group(1) if found else "the rig cannot run here"
