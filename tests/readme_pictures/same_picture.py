"""A picture README.md shows is the screenshot the tests just took: the same
size and the same pixels. Fails with one line naming the picture and the
command that takes the pictures again; with KORVAN_README_PICTURES=take in
the environment (that command) it puts the screenshot in the picture's place.
  same_picture.py PICTURE SCREENSHOT"""

import os
import shutil
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "web"))
from png_reader import PngError, read_png  # noqa: E402

TAKE_AGAIN = "take them again with scripts/readme-pictures.sh"


def read(path):
    with open(path, "rb") as file:
        return read_png(file.read())


def differing_pixels(picture, shot):
    return sum(
        1 for y in range(picture.height) for x in range(picture.width) if picture.at(x, y) != shot.at(x, y)
    )


def difference(picture_path, shot_path):
    """What differs, in a few words; None when nothing does."""
    if not os.path.exists(picture_path):
        return "is missing"
    picture, shot = read(picture_path), read(shot_path)
    if (picture.width, picture.height) != (shot.width, shot.height):
        return f"is {picture.width}x{picture.height}, the screenshot {shot.width}x{shot.height}"
    differing = differing_pixels(picture, shot)
    if differing:
        return f"differs from the screenshot in {differing} of {picture.width * picture.height} pixels"
    return None


def main():
    picture_path, shot_path = sys.argv[1:3]
    name = "docs/pictures/" + os.path.basename(picture_path)
    if not os.path.exists(shot_path):
        print(f"{name}: no screenshot {shot_path}: the test that takes it did not run or failed")
        return 1
    try:
        found = difference(picture_path, shot_path)
    except (OSError, PngError) as error:
        found = f"cannot be compared: {error}"
    if found is None:
        return 0
    if os.environ.get("KORVAN_README_PICTURES") == "take":
        shutil.copyfile(shot_path, picture_path)
        print(f"{name}: taken again from {shot_path} (it {found})")
        return 0
    print(f"{name} {found} ({shot_path}); {TAKE_AGAIN}")
    return 1


if __name__ == "__main__":
    sys.exit(main())
