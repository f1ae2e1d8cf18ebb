"""What the harness pages post back, gathered for the runner: per test file
the planned cases, their outcomes, whether it is done, and what went wrong
beside the cases (uncaught errors, content security policy violations)."""

import json
import sys
import threading
import time


class TestFile:
    def __init__(self):
        self.planned = None
        self.outcomes = {}  # case name -> (passed, detail)
        self.notes = []
        self.violations = []
        self.done = False


class Results:
    def __init__(self):
        self._files = {}
        self._current = None
        self._changed = threading.Condition()

    def routes(self):
        """POST paths the harness and the browser use."""
        return {
            "/plan": self._plan,
            "/result": self._result,
            "/done": self._done,
            "/log": self._log,
            "/csp-report": self._violation,
        }

    def begin(self, test):
        with self._changed:
            self._current = test
            self._files[test] = TestFile()

    def file(self, test):
        return self._files[test]

    def wait_until_done(self, test, deadline, still_running):
        """True once `test` is done; False at `deadline` or once
        still_running() is False."""
        with self._changed:
            while not self._files[test].done:
                left = deadline - time.monotonic()
                if left <= 0 or not still_running():
                    return False
                self._changed.wait(timeout=min(left, 1.0))
            return True

    def _update(self, body, change):
        try:
            message = json.loads(body)
        except ValueError:
            print(f"unreadable post from the harness: {body[:200]!r}", file=sys.stderr)
            return
        with self._changed:
            test_file = self._files.get(message.get("test", self._current))
            if test_file is not None:
                change(test_file, message)
            self._changed.notify_all()

    def _plan(self, body):
        self._update(body, lambda f, m: setattr(f, "planned", list(m["cases"])))

    def _result(self, body):
        self._update(body, lambda f, m: f.outcomes.__setitem__(m["name"], (bool(m["pass"]), m.get("detail", ""))))

    def _done(self, body):
        self._update(body, lambda f, m: setattr(f, "done", True))

    def _log(self, body):
        self._update(body, lambda f, m: f.notes.append(m.get("text", "")))

    def _violation(self, body):
        # The browser's report names no test file: it belongs to the one
        # running.
        def record(test_file, message):
            report = message.get("csp-report", message)
            test_file.violations.append(
                f"{report.get('violated-directive', '?')} blocked {report.get('blocked-uri', '?')}"
                f" in {report.get('document-uri', '?')}"
            )

        self._update(body, record)
