"""Synthetic firmware images for the page's tests, made on request with
`korvan-flash sample` and kept for the run: a case names the sample
command's options it wants, so each image is made where it is used."""

import re
import subprocess
import sys
import threading
from pathlib import Path

# Query parameter -> korvan-flash sample option.
OPTIONS = {"size": "--size", "model": "--model"}
# The options' values are numbers with a unit or hex prefix, never a path.
VALUE = re.compile(r"^[0-9A-Za-z]{1,16}$")


class SampleImages:
    def __init__(self, korvan_flash, folder):
        self._korvan_flash = korvan_flash
        self._folder = Path(folder)
        self._made = {}
        self._lock = threading.Lock()

    def __call__(self, query):
        """The bytes of the image for `query` (option -> value), or None
        when it cannot be made."""
        if not self._korvan_flash:
            print("a case asked for a sample image: run with --korvan-flash", file=sys.stderr)
            return None
        if any(key not in OPTIONS or not VALUE.match(value) for key, value in query.items()):
            print(f"not sample options: {query}", file=sys.stderr)
            return None
        key = tuple(sorted(query.items()))
        with self._lock:
            if key not in self._made:
                self._made[key] = self._make(key)
            return self._made[key]

    def _make(self, options):
        self._folder.mkdir(parents=True, exist_ok=True)
        path = self._folder / f"sample-{len(self._made)}.dat"
        arguments = [argument for key, value in options for argument in (OPTIONS[key], value)]
        made = subprocess.run(
            [self._korvan_flash, "sample", str(path), *arguments, "--force"],
            stdin=subprocess.DEVNULL,
            capture_output=True,
            text=True,
            timeout=60,
        )
        if made.returncode != 0:
            print(f"korvan-flash sample {' '.join(arguments)} failed: {made.stderr.strip()}", file=sys.stderr)
            return None
        return path.read_bytes()
