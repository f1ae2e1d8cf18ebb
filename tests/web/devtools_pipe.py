"""One headless Chromium driven over the DevTools protocol on a pipe: it
reads commands on its fd 3 and writes answers and events on its fd 4, each a
JSON message ended by a NUL byte. Pages are opened as targets and spoken to
through flattened sessions. Leaving it closes the browser, and whatever it
started goes with it, however the run ends."""

import base64
import fcntl
import itertools
import json
import os
import select
import shutil
import signal
import tempfile
import time
from pathlib import Path

from chromium import FLAGS, kill_stragglers

# Browser.close lets Chromium end its helpers itself; only then is it killed.
CLOSE_GRACE_SECONDS = 10
# The pipe's ends in the child: Chromium's own fixed numbers.
COMMANDS_FD = 3
ANSWERS_FD = 4
# Our ends and the ones handed over sit above these, out of the way of the
# numbers the child's ends are moved to.
LOWEST_OWN_FD = 10


class DevToolsError(RuntimeError):
    pass


class DevToolsChromium:
    """Started with `language` as its language and its Accept-Language, its
    own profile folder under `scratch` and its output in `log_path`."""

    def __init__(self, executable, language, log_path, scratch):
        self._profile = tempfile.mkdtemp(prefix="chromium-profile-", dir=scratch)
        self._ids = itertools.count(1)
        self._buffer = bytearray()
        self._events = []
        self._pid = None
        commands_read, self._commands = _pipe()
        self._answers, answers_write = _pipe()
        # Should this runner itself be killed, the kernel ends the browser.
        setpriv = shutil.which("setpriv")
        orphan_guard = [setpriv, "--pdeathsig", "KILL", "--"] if setpriv else []
        arguments = [
            *orphan_guard,
            executable,
            *FLAGS,
            "--remote-debugging-pipe",
            # navigator.language follows --accept-lang in headless mode, not
            # the environment's locale.
            f"--lang={language}",
            f"--accept-lang={language}",
            f"--user-data-dir={self._profile}",
            "about:blank",
        ]
        try:
            self._pid = os.posix_spawn(
                arguments[0],
                arguments,
                os.environ,
                file_actions=[
                    (os.POSIX_SPAWN_OPEN, 0, os.devnull, os.O_RDONLY, 0),
                    (os.POSIX_SPAWN_OPEN, 1, str(log_path), os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644),
                    (os.POSIX_SPAWN_DUP2, 1, 2),
                    (os.POSIX_SPAWN_DUP2, commands_read, COMMANDS_FD),
                    (os.POSIX_SPAWN_DUP2, answers_write, ANSWERS_FD),
                ],
                setsid=True,
            )
        except BaseException:
            self._release()
            raise
        finally:
            # The child holds its own copies; with ours closed, the pipe ends
            # when Chromium does.
            os.close(commands_read)
            os.close(answers_write)

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.close()

    def send(self, method, params=None, session=None, deadline=None):
        """The command's result; DevToolsError for an error answer, a silent
        or ended browser."""
        number = next(self._ids)
        message = {"id": number, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        self._write(json.dumps(message).encode() + b"\0")
        while True:
            answer = self._read(method, deadline)
            if "method" in answer:
                self._events.append(answer)
                continue
            if answer.get("id") != number:
                continue  # the answer to a command given up on
            if "error" in answer:
                raise DevToolsError(f"{method}: {answer['error'].get('message')}")
            return answer.get("result", {})

    def open_page(self, url, width, height, deadline):
        """A new window of `width` x `height` CSS pixels, once `url` has
        loaded in it: evaluating before then finds no document to run in."""
        target = self.send(
            "Target.createTarget",
            {"url": "about:blank", "width": width, "height": height, "newWindow": True},
            deadline=deadline,
        )
        attached = self.send(
            "Target.attachToTarget", {"targetId": target["targetId"], "flatten": True}, deadline=deadline
        )
        session = attached["sessionId"]
        self.send("Page.enable", session=session, deadline=deadline)
        self.send("Page.setLifecycleEventsEnabled", {"enabled": True}, session, deadline)
        navigation = self.send("Page.navigate", {"url": url}, session, deadline)
        if "errorText" in navigation:
            raise DevToolsError(f"{url}: {navigation['errorText']}")
        self.wait_for_event(
            "Page.lifecycleEvent",
            lambda event: event["loaderId"] == navigation["loaderId"] and event["name"] == "load",
            session,
            deadline,
        )
        return Page(self, session)

    def wait_for_event(self, method, matches, session, deadline):
        """The params of the first event `method` of `session` that
        matches(params): one that came during a command, or one to come.
        Events before it are dropped."""
        while True:
            for index, event in enumerate(self._events):
                if event.get("method") == method and event.get("sessionId") == session and matches(event["params"]):
                    del self._events[: index + 1]
                    return event["params"]
            self._events.clear()
            self._events.append(self._read(method, deadline))

    def close(self):
        try:
            if self._pid is not None and self._running():
                try:
                    self.send("Browser.close", deadline=time.monotonic() + CLOSE_GRACE_SECONDS)
                except (DevToolsError, OSError):
                    pass
                self._wait(CLOSE_GRACE_SECONDS)
        finally:
            self._release()

    def _release(self):
        if self._pid is not None:
            try:
                os.killpg(self._pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            self._wait(None)
            kill_stragglers(f"--user-data-dir={self._profile}".encode())
            self._pid = None
            _remove_singleton_folder(Path(self._profile))
        for fd in (self._commands, self._answers):
            try:
                os.close(fd)
            except OSError:
                pass
        self._commands = self._answers = -1
        shutil.rmtree(self._profile, ignore_errors=True)

    def _running(self):
        try:
            return os.waitpid(self._pid, os.WNOHANG) == (0, 0)
        except ChildProcessError:
            return False

    def _wait(self, seconds):
        """Reaps the browser's first process; False if it still runs after
        `seconds` (None: however long it takes)."""
        until = None if seconds is None else time.monotonic() + seconds
        while True:
            try:
                if os.waitpid(self._pid, os.WNOHANG) != (0, 0):
                    return True
            except ChildProcessError:
                return True
            if until is not None and time.monotonic() > until:
                return False
            time.sleep(0.05)

    def _write(self, data):
        view = memoryview(data)
        while view:
            view = view[os.write(self._commands, view) :]

    def _read(self, method, deadline):
        while b"\0" not in self._buffer:
            left = None if deadline is None else deadline - time.monotonic()
            if left is not None and left <= 0:
                raise DevToolsError(f"{method}: no answer in time")
            ready, _, _ = select.select([self._answers], [], [], left)
            if not ready:
                continue
            chunk = os.read(self._answers, 1 << 16)
            if not chunk:
                raise DevToolsError(f"{method}: Chromium ended")
            self._buffer += chunk
        end = self._buffer.index(b"\0")
        message = json.loads(self._buffer[:end])
        del self._buffer[: end + 1]
        return message


class Page:
    def __init__(self, browser, session):
        self._browser = browser
        self._session = session

    def evaluate(self, expression, deadline):
        """The value of `expression` (a promise's once it settles), as JSON
        makes it; DevToolsError with the page's message when it throws."""
        result = self._browser.send(
            "Runtime.evaluate",
            {"expression": expression, "returnByValue": True, "awaitPromise": True},
            self._session,
            deadline,
        )
        if "exceptionDetails" in result:
            details = result["exceptionDetails"]
            raise DevToolsError(details.get("exception", {}).get("description") or details.get("text"))
        return result["result"].get("value")

    def screenshot(self, deadline):
        """The page's viewport as PNG bytes."""
        shot = self._browser.send("Page.captureScreenshot", {"format": "png"}, self._session, deadline)
        return base64.b64decode(shot["data"])


def _pipe():
    """A pipe whose ends, not inherited, sit clear of fds 3 and 4: moving an
    end onto its own number would leave it closed at exec."""
    ends = os.pipe()
    moved = tuple(fcntl.fcntl(end, fcntl.F_DUPFD_CLOEXEC, LOWEST_OWN_FD) for end in ends)
    for end in ends:
        os.close(end)
    return moved


def _remove_singleton_folder(profile):
    """The folder outside the profile that Chromium keeps its profile lock's
    socket in, which only a clean exit removes."""
    try:
        socket = Path(os.readlink(profile / "SingletonSocket"))
    except OSError:
        return
    if socket.parent.name.startswith("org.chromium.Chromium."):
        shutil.rmtree(socket.parent, ignore_errors=True)
