"""What a test file asks of the runner, in lines of its own at the top:
`// NAME: VALUE`.

- `webhid-rig: SETTINGS`: run the browser inside korvan-webhid-rig (see
  webhid_rig.py) with a gamepad set up by SETTINGS.
- `chromium-switches: SWITCH...`: start the browser with these switches too,
  e.g. to take a feature away from it.
- `served-as: HOST`: reach the harness and the page at http://HOST:PORT, a
  name the browser resolves to the runner's address; unlike 127.0.0.1 such
  an origin is not a secure context.
"""

import re
from pathlib import Path


def marker(test_path, name):
    """The value of the test file's `// NAME:` line, stripped, or None when
    it has none."""
    found = re.search(rf"^// {re.escape(name)}:(.*)$", Path(test_path).read_text(encoding="utf-8"), re.MULTILINE)
    return found.group(1).strip() if found else None
