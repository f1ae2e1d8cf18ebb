"""Where a picture has ink: pixels that stand out clearly from the most
common colour of the area they lie in."""

from collections import Counter

# Anti-aliased edges of letters count only when clearly apart from the background.
INK_DISTANCE = 64


def ink_in(picture, area):
    """(ink pixels, pixels) of `area`, (left, top, right, bottom) in the
    picture's pixels, right and bottom excluded; the part outside the
    picture left out."""
    left, top = max(area[0], 0), max(area[1], 0)
    right, bottom = min(area[2], picture.width), min(area[3], picture.height)
    pixels = [picture.at(x, y) for y in range(top, bottom) for x in range(left, right)]
    if not pixels:
        return 0, 0
    background = Counter(pixels).most_common(1)[0][0]
    ink = sum(1 for pixel in pixels if _squared_distance(pixel, background) > INK_DISTANCE * INK_DISTANCE)
    return ink, len(pixels)


def _squared_distance(a, b):
    return sum((x - y) * (x - y) for x, y in zip(a, b))
