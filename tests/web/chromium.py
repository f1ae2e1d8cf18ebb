"""One headless Chromium on one page, and its end: every process it started
goes with it, however the run ends."""

import os
import shutil
import signal
import subprocess
import tempfile
import time
from pathlib import Path

FLAGS = [
    "--headless=new",
    "--no-sandbox",
    "--no-first-run",
    "--no-default-browser-check",
    "--disable-gpu",
    "--disable-extensions",
    "--disable-sync",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-dev-shm-usage",
    "--password-store=basic",
    "--mute-audio",
    # The page's console reaches the log.
    "--enable-logging=stderr",
]

STOP_GRACE_SECONDS = 10


class HeadlessChromium:
    """Started on `url` with its own profile folder and `switches` beside
    FLAGS; its output goes to `log_path`. `launcher` is a command line the browser's is appended to,
    which runs it (the WebHID rig), with `environment` added to this
    process's. Use as a context manager: leaving it stops the browser."""

    def __init__(self, executable, url, log_path, language, switches=(), launcher=(), environment=None):
        self._profile = tempfile.mkdtemp(prefix="chromium-profile-", dir=Path(log_path).parent)
        self._log = open(log_path, "wb")
        # Should this runner itself be killed, the kernel ends the browser.
        setpriv = shutil.which("setpriv")
        orphan_guard = [setpriv, "--pdeathsig", "KILL", "--"] if setpriv else []
        self.process = subprocess.Popen(
            # navigator.language follows --accept-lang in headless mode, not
            # the environment's locale.
            [
                *orphan_guard,
                *launcher,
                executable,
                *FLAGS,
                *switches,
                f"--lang={language}",
                f"--accept-lang={language}",
                f"--user-data-dir={self._profile}",
                url,
            ],
            env={**os.environ, **(environment or {})},
            stdin=subprocess.DEVNULL,
            stdout=self._log,
            stderr=subprocess.STDOUT,
            start_new_session=True,
        )

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.stop()

    def running(self):
        return self.process.poll() is None

    def exit_status(self):
        """The launcher's, or else the browser's; None while it runs."""
        return self.process.poll()

    def stop(self):
        try:
            self._signal_group(signal.SIGTERM)
            try:
                self.process.wait(timeout=STOP_GRACE_SECONDS)
            except subprocess.TimeoutExpired:
                pass
            self._signal_group(signal.SIGKILL)
            self.process.wait()
            kill_stragglers(f"--user-data-dir={self._profile}".encode())
        finally:
            self._log.close()
            shutil.rmtree(self._profile, ignore_errors=True)

    def _signal_group(self, number):
        try:
            os.killpg(self.process.pid, number)
        except ProcessLookupError:
            pass


def kill_stragglers(marker):
    """Helpers that left the browser's process group still name its profile
    folder (`marker`, as bytes) on their command line."""
    for _ in range(50):
        left = [pid for pid in _pids() if marker in _command_line(pid)]
        if not left:
            return
        for pid in left:
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        time.sleep(0.1)


def _pids():
    return [int(entry) for entry in os.listdir("/proc") if entry.isdigit()]


def _command_line(pid):
    try:
        return Path(f"/proc/{pid}/cmdline").read_bytes()
    except OSError:
        return b""
