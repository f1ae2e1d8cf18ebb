#!/usr/bin/env python3
"""Runs the dialog's web page tests in headless Chromium.

Serves the built site at / and the harness at /harness/ from one origin,
cross-origin isolated and under the site's content security policy, with
sample images at /samples. Each test file (harness/*.test.js) runs in a
Chromium of its own on harness/run.html, which posts the outcome of every
case back. The browser's language is --language's, or the one a file's name
carries: NAME.zh-CN.test.js. A file may ask for more (test_file_markers.py):
switches, another host name, or the WebHID rig. A file that asks for the WebHID rig (see
webhid_rig.py) runs its Chromium inside korvan-webhid-rig, with an emulated
gamepad as a real HID device. Prints one line per case and closes with
"N passed, N failed, N skipped".
Exit status: 0 when every case passed, 1 otherwise, 77 when the site or
Chromium is missing or every file was skipped (nothing tested).
"""

import argparse
import re
import signal
import sys
import tempfile
import threading
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
ROOT = HERE.parent.parent
sys.path.insert(0, str(ROOT / "scripts"))
# The source tree stays as it is checked out.
sys.dont_write_bytecode = True

from chromium import HeadlessChromium  # noqa: E402
from results import Results  # noqa: E402
from samples import SampleImages  # noqa: E402
from test_file_markers import marker  # noqa: E402
from web_server import make_server  # noqa: E402
from webhid_rig import WebHidRig, cannot_host_reason, missing_plumbing_fails, wanted_settings  # noqa: E402

HARNESS = HERE / "harness"
SKIPPED = 77
LANGUAGE_IN_NAME = re.compile(r"\.([a-z]{2}-[A-Z]{2})\.test\.js$")
LOG_LINES_SHOWN = 60
# Errors Chromium logs on every run here: no session or system bus, and its
# helpers gone first when it is stopped.
NOISE = re.compile(r"dbus|zygote_communication")
RIG_LINE = "korvan-webhid-rig:"


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("tests", nargs="*", help="test files in harness/ (default: every *.test.js)")
    parser.add_argument("--site", type=Path, default=ROOT / "build" / "web" / "site", help="the built site")
    parser.add_argument("--chromium", default="/usr/lib/chromium/chromium", help="the browser binary itself")
    parser.add_argument("--korvan-flash", help="korvan-flash, which makes the sample images")
    parser.add_argument("--timeout", type=float, default=120, help="seconds for the whole run")
    parser.add_argument("--language", default="en-US", help="the browser's language")
    parser.add_argument("--rig", help="korvan-webhid-rig, for the files that ask for it")
    parser.add_argument("--umockdev-wrapper", help="umockdev-wrapper, which the rig runs under (default: on PATH)")
    parser.add_argument(
        "--only",
        choices=["simulated", "webhid"],
        help="of every *.test.js, only those that do not ask for the rig, or only those that do",
    )
    return parser.parse_args()


def default_tests(only):
    names = sorted(path.name for path in HARNESS.glob("*.test.js"))
    if only is None:
        return names
    return [name for name in names if (wanted_settings(HARNESS / name) is not None) == (only == "webhid")]


def end_on_signals():
    """A termination request ends the run through its clean-up."""

    def stop(number, _frame):
        raise SystemExit(128 + number)

    for number in (signal.SIGTERM, signal.SIGHUP):
        signal.signal(number, stop)


def run_test_file(test, port, results, deadline, arguments, scratch, rig):
    """(finished, ended_early, log_path, why it was skipped or None)"""
    results.begin(test)
    switches = (marker(HARNESS / test, "chromium-switches") or "").split()
    host = marker(HARNESS / test, "served-as")
    if host:
        switches.append(f"--host-resolver-rules=MAP {host} 127.0.0.1")
    origin = f"http://{host or '127.0.0.1'}:{port}"
    url = f"{origin}/harness/run.html?test={test}"
    log_path = scratch / f"{test}.chromium.log"
    named = LANGUAGE_IN_NAME.search(test)
    language = named.group(1) if named else arguments.language
    settings = wanted_settings(HARNESS / test)
    launcher, environment = (), None
    if settings is not None:
        if reason := rig.unavailable_reason():
            return False, True, log_path, reason
        launcher, environment = rig.launcher(test, origin, settings)
    try:
        with HeadlessChromium(arguments.chromium, url, log_path, language, switches, launcher, environment) as browser:
            finished = results.wait_until_done(test, deadline, browser.running)
            ended_early = not browser.running()
    finally:
        rig.finish()
    skipped = cannot_host_reason(browser.exit_status(), log_path) if settings is not None else None
    return finished, ended_early, log_path, skipped


def report_skipped_file(test, reason):
    """Prints why a file did not run; returns (passed, failed, skipped)."""
    if missing_plumbing_fails():
        print(f"FAIL {test}: cannot run under CI=true: {reason}")
        return 0, 1, 0
    print(f"SKIP {test}: {reason}")
    return 0, 0, 1


def report_test_file(test, test_file, finished, ended_early, log_path):
    """Prints the file's outcomes; returns (passed, failed)."""
    planned = test_file.planned or []
    # A planned case without a result failed; a result outside the plan
    # (the harness's own failure) counts too.
    outcomes = [(name, *test_file.outcomes.get(name, (False, "no result"))) for name in planned]
    outcomes += [(name, *outcome) for name, outcome in test_file.outcomes.items() if name not in planned]
    outcomes += [(f"content security policy: {violation}", False, "") for violation in test_file.violations]
    if test_file.planned is None and not test_file.outcomes:
        outcomes.append(("the harness posted no plan", False, ""))
    if not finished:
        outcomes.append(("Chromium ended before the harness was done" if ended_early else "time-out", False, ""))
    for name, ok, detail in outcomes:
        print(f"{'PASS' if ok else 'FAIL'} {test}: {name}{': ' + detail if detail else ''}")
    for note in test_file.notes:
        print(f"  harness: {note}")
    passed = sum(ok for _, ok, _ in outcomes)
    failed = len(outcomes) - passed
    if failed:
        show_log(log_path)
    return passed, failed


def show_log(log_path):
    lines = log_path.read_text(errors="replace").splitlines()
    console = [
        line
        for line in lines
        if "CONSOLE" in line or RIG_LINE in line or (":ERROR:" in line and not NOISE.search(line))
    ]
    print(f"  Chromium's log ({log_path.name}), console and errors:")
    for line in console[-LOG_LINES_SHOWN:]:
        print(f"    {line}")


def main():
    arguments = parse_arguments()
    end_on_signals()
    if not (arguments.site / "index.html").is_file():
        print(f"no web site at {arguments.site}: build it with the web preset first; nothing tested")
        return SKIPPED
    if not Path(arguments.chromium).is_file():
        print(f"no Chromium at {arguments.chromium}; nothing tested")
        return SKIPPED
    tests = arguments.tests or default_tests(arguments.only)
    deadline = time.monotonic() + arguments.timeout
    results = Results()
    passed = failed = skipped = 0
    with tempfile.TemporaryDirectory(prefix="korvan-web-tests-") as folder:
        scratch = Path(folder)
        rig = WebHidRig(arguments.rig, arguments.umockdev_wrapper, scratch)
        server = make_server(
            {"/": arguments.site, "/harness/": HARNESS},
            # A GET, so that the rig's answer comes back: POST routes answer
            # with no body.
            gets={"/samples": SampleImages(arguments.korvan_flash, scratch / "samples"), "/rig": rig.request},
            posts=results.routes(),
            quiet=True,
        )
        serving = threading.Thread(target=server.serve_forever, daemon=True)
        serving.start()
        try:
            port = server.server_address[1]
            for test in tests:
                *outcome, skip_reason = run_test_file(test, port, results, deadline, arguments, scratch, rig)
                if skip_reason:
                    counts = report_skipped_file(test, skip_reason)
                else:
                    counts = (*report_test_file(test, results.file(test), *outcome), 0)
                passed, failed, skipped = passed + counts[0], failed + counts[1], skipped + counts[2]
        finally:
            server.shutdown()
            server.server_close()
    print(f"{passed} passed, {failed} failed, {skipped} skipped")
    if failed == 0 and passed == 0 and skipped > 0:
        return SKIPPED
    return 0 if failed == 0 and passed > 0 else 1


if __name__ == "__main__":
    sys.exit(main())
