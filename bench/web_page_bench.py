#!/usr/bin/env python3
"""Times a whole update through the web page and through korvan-flash.

Both update the same 256 KiB sample image over the same emulated gamepad on
the USB full-speed timing model (--simulate=frame-ms=1; the page runs that
gamepad itself), in one run. Prints the wall time of each, their ratio, the
page's added time per exchange, the page's weight gzipped and the time from
asking for the page to its dialog drawn.
"""

import argparse
import gzip
import json
import statistics
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
ROOT = HERE.parent
sys.path.insert(0, str(ROOT / "scripts"))
sys.path.insert(0, str(ROOT / "tests" / "web"))
sys.dont_write_bytecode = True

from chromium import HeadlessChromium  # noqa: E402
from web_server import make_server  # noqa: E402

SETTINGS = "frame-ms=1"
IMAGE_SIZE = "256K"
RUNS = 3
# What a visitor downloads.
PAGE_FILES = ("index.html", "korvan-update.css", "page.js", "webhid.js", "korvan-update.js",
              "korvan-update.worker.js", "korvan-update.wasm")


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--site", type=Path, default=ROOT / "build" / "web" / "site")
    parser.add_argument("--korvan-flash", type=Path, default=ROOT / "build" / "release" / "korvan-flash")
    parser.add_argument("--chromium", default="/usr/lib/chromium/chromium")
    parser.add_argument("--timeout", type=float, default=900, help="seconds for the page's runs")
    return parser.parse_args()


def korvan_flash_runs(korvan_flash, image, trace):
    """Wall seconds of each run, and the exchanges of one (its transcript's requests)."""
    walls = []
    for run in range(RUNS):
        command = [str(korvan_flash), "update", str(image), f"--simulate={SETTINGS}", "--quiet"]
        if run == 0:
            command += ["--trace", str(trace)]
        started = time.monotonic()
        subprocess.run(command, check=True)
        walls.append(time.monotonic() - started)
    exchanges = sum(1 for line in trace.read_text().splitlines() if line.split()[1:2] == ["out"])
    return walls, exchanges


def page_runs(arguments, image, scratch):
    """Each run's figures as the page measured them, in milliseconds."""
    figures = {}
    arrived = threading.Event()

    def take_figures(body):
        figures.update(json.loads(body))
        arrived.set()

    server = make_server(
        {"/": arguments.site, "/harness/": ROOT / "tests" / "web" / "harness", "/bench/": HERE / "web"},
        gets={"/image": lambda _query: image.read_bytes()},
        posts={"/figures": take_figures},
        quiet=True,
    )
    threading.Thread(target=server.serve_forever, daemon=True).start()
    try:
        url = f"http://127.0.0.1:{server.server_address[1]}/bench/page-update.html?simulate={SETTINGS}&runs={RUNS}"
        with HeadlessChromium(arguments.chromium, url, scratch / "chromium.log", "en-US") as browser:
            deadline = time.monotonic() + arguments.timeout
            while not arrived.wait(0.5):
                if time.monotonic() > deadline or not browser.running():
                    raise SystemExit("the page's runs did not finish")
    finally:
        server.shutdown()
        server.server_close()
    if "error" in figures:
        raise SystemExit(f"the page's runs failed: {figures['error']}")
    return figures["runs"]


def gzipped_bytes(site):
    return {name: len(gzip.compress((site / name).read_bytes(), 9)) for name in PAGE_FILES}


def main():
    arguments = parse_arguments()
    with tempfile.TemporaryDirectory(prefix="korvan-web-bench-") as folder:
        scratch = Path(folder)
        image = scratch / "sample-256K.dat"
        subprocess.run([str(arguments.korvan_flash), "sample", str(image), "--size", IMAGE_SIZE], check=True,
                       stdout=subprocess.DEVNULL)
        flash_walls, exchanges = korvan_flash_runs(arguments.korvan_flash, image, scratch / "trace.txt")
        page = page_runs(arguments, image, scratch)
    flash_ms = statistics.median(flash_walls) * 1000
    page_ms = statistics.median(run["updateMs"] for run in page)
    ready_ms = statistics.median(run["readyMs"] for run in page)
    weights = gzipped_bytes(arguments.site)
    print(f"256 KiB update on the USB full-speed model, median of {RUNS}:")
    print(f"  korvan-flash (whole process)    {flash_ms / 1000:8.2f} s   ({exchanges} exchanges)")
    print(f"  the page (drop to message box)  {page_ms / 1000:8.2f} s")
    print(f"  page / korvan-flash             {page_ms / flash_ms:8.2f}")
    print(f"  added per exchange              {(page_ms - flash_ms) / exchanges:8.3f} ms")
    print(f"page asked for to dialog drawn    {ready_ms:8.0f} ms (median of {RUNS})")
    print(f"page weight, gzipped              {sum(weights.values()) / 1024:8.1f} KiB")
    for name, size in weights.items():
        print(f"  {name:30} {size / 1024:8.1f} KiB")


if __name__ == "__main__":
    main()
