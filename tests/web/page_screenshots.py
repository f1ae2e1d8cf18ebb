#!/usr/bin/env python3
"""Pictures of the dialog's web page for people to look at, in English and in
Chinese (zh-CN), each checked first for what it must show.

Serves the built site cross-origin isolated and opens index.html?simulate in
a headless Chromium of its own per language, driven over the DevTools
protocol, at a fixed window size. Once the dialog is drawn and its button
enabled, the page's texts are checked in the DOM (none clipped, a glyph for
every character, each control inside the dialog) and in the picture (ink
where each text goes: dialog_checks.py). The pictures are saved to the
output folder, checked or not, as web-page-en.png and web-page-zh-CN.png.
Prints one line per language and one per failure.
Exit status: 0 when both pictures pass, 1 otherwise, 77 when the site or
Chromium is missing (nothing to picture).
"""

import argparse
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

from devtools_pipe import DevToolsChromium, DevToolsError  # noqa: E402
from dialog_checks import language_failures, layout_failures, picture_failures  # noqa: E402
from png_reader import PngError, read_png  # noqa: E402
from web_server import make_server  # noqa: E402

SKIPPED = 77
WINDOW_SIZE = (800, 600)
BUTTON_ID = 1009
INSTRUCTIONS = "control 1016"
FACTS = (HERE / "dialog_facts.js").read_text(encoding="utf-8")
# language, picture, whether the page's texts are Chinese
PAGES = [("en-US", "web-page-en.png", False), ("zh-CN", "web-page-zh-CN.png", True)]
LOG_LINES_SHOWN = 40


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("output", type=Path, help="the folder the pictures are saved to")
    parser.add_argument("--site", type=Path, default=ROOT / "build" / "web" / "site", help="the built site")
    parser.add_argument("--chromium", default="/usr/lib/chromium/chromium", help="the browser binary itself")
    parser.add_argument("--timeout", type=float, default=120, help="seconds for the whole run")
    return parser.parse_args()


def end_on_signals():
    """A termination request ends the run through its clean-up."""

    def stop(number, _frame):
        raise SystemExit(128 + number)

    for number in (signal.SIGTERM, signal.SIGHUP):
        signal.signal(number, stop)


def picture_page(url, language, chinese, saved, arguments, scratch, deadline):
    """Takes, saves and checks the picture of the page at `url` in
    `language`; returns the failures."""
    log_path = scratch / f"chromium-{language}.log"
    step = "starting Chromium"
    try:
        with DevToolsChromium(arguments.chromium, language, log_path, scratch) as browser:
            step = "opening the page"
            page = browser.open_page(url, *WINDOW_SIZE, deadline)
            step = "waiting for the dialog, drawn and its button enabled"
            facts = page.evaluate(f"({FACTS})({BUTTON_ID})", deadline)
            step = "taking the picture"
            png = page.screenshot(deadline)
    except (DevToolsError, OSError) as error:
        return [f"{step}: {error}", *console_of(log_path)]
    saved.write_bytes(png)
    failures = layout_failures(facts) + language_failures(facts, INSTRUCTIONS, chinese)
    try:
        failures += picture_failures(facts, read_png(png))
    except PngError as error:
        failures.append(f"the picture: {error}")
    return failures


def console_of(log_path):
    """The page's console, from Chromium's log."""
    lines = log_path.read_text(errors="replace").splitlines() if log_path.exists() else []
    return [f"  {line}" for line in lines if "CONSOLE" in line][-LOG_LINES_SHOWN:]


def main():
    arguments = parse_arguments()
    end_on_signals()
    if not (arguments.site / "index.html").is_file():
        print(f"no web site at {arguments.site}: build it with the web preset first; no pictures taken")
        return SKIPPED
    if not Path(arguments.chromium).is_file():
        print(f"no Chromium at {arguments.chromium}; no pictures taken")
        return SKIPPED
    arguments.output.mkdir(parents=True, exist_ok=True)
    deadline = time.monotonic() + arguments.timeout
    failed = False
    with tempfile.TemporaryDirectory(prefix="korvan-web-screenshots-") as folder:
        server = make_server({"/": arguments.site}, quiet=True)
        threading.Thread(target=server.serve_forever, daemon=True).start()
        try:
            url = f"http://127.0.0.1:{server.server_address[1]}/index.html?simulate"
            for language, name, chinese in PAGES:
                saved = arguments.output / name
                # A picture from an earlier run is not taken for this one's.
                saved.unlink(missing_ok=True)
                failures = picture_page(url, language, chinese, saved, arguments, Path(folder), deadline)
                print(f"{'FAIL' if failures else 'PASS'} {language}: {saved if saved.exists() else 'no picture'}")
                for failure in failures:
                    print(f"  {failure}")
                failed = failed or bool(failures)
        finally:
            server.shutdown()
            server.server_close()
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
