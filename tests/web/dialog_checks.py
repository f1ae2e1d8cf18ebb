"""What a picture of the dialog's page must show, against what the page says
of itself (dialog_facts.js): each shown control inside the dialog's client
area; each text with room enough in its element and a glyph for every
character; and in the picture, ink where each text goes, as the desktop
dialogs' screenshots are checked. Each check returns its failures, one line
each; none is a pass."""

import math
import re

from picture_ink import ink_in

# Text is drawn when this many pixels of its area stand out from the area's
# own background: a few letters' worth. An area that stands out everywhere
# is no text either.
LEAST_INK_PIXELS = 8
MOST_INK_SHARE = 0.6
CJK_IDEOGRAPH = re.compile("[\u4e00-\u9fff]")


def layout_failures(facts):
    failures = []
    dialog = facts["dialog"]
    for control in facts["controls"]:
        if not _within(control["border"], dialog):
            failures.append(
                f"{control['name']}: outside the dialog: {_describe(control['border'])} "
                f"is not within {_describe(dialog)}"
            )
    for text in facts["texts"]:
        (width, height), (needed_width, needed_height) = text["client"], text["scroll"]
        if needed_width > width or needed_height > height:
            failures.append(
                f"{_named(text)}: clipped: its text takes {needed_width}x{needed_height} pixels, "
                f"the element has {width}x{height}"
            )
        if text["missing"]:
            failures.append(f"{_named(text)}: its font has no glyph for \"{text['missing']}\"")
    return failures


def picture_failures(facts, picture):
    scale = facts["devicePixelRatio"]
    width, height = (round(length * scale) for length in facts["viewport"])
    if (picture.width, picture.height) != (width, height):
        return [f"the picture has {picture.width}x{picture.height} pixels, the viewport {width}x{height}"]
    failures = []
    for text in facts["texts"]:
        ink, pixels = ink_in(picture, _pixel_area(text["content"], scale))
        if ink < LEAST_INK_PIXELS:
            failures.append(f"{_named(text)}: no text drawn ({ink} ink pixels of {pixels})")
        elif ink > MOST_INK_SHARE * pixels:
            failures.append(f"{_named(text)}: filled, not written ({ink} ink pixels of {pixels})")
    return failures


def language_failures(facts, name, chinese):
    """The text named `name` is in Chinese or not, as the page's language
    has it."""
    texts = [text for text in facts["texts"] if text["name"] == name]
    if not texts:
        return [f"{name}: not shown"]
    if bool(CJK_IDEOGRAPH.search(texts[0]["text"])) != chinese:
        return [f"{_named(texts[0])}: not in {'Chinese' if chinese else 'English'}"]
    return []


def _within(inner, outer):
    return (
        inner["left"] >= outer["left"]
        and inner["top"] >= outer["top"]
        and inner["right"] <= outer["right"]
        and inner["bottom"] <= outer["bottom"]
    )


def _pixel_area(box, scale):
    """The picture's pixels wholly inside `box`, given in CSS pixels."""
    return (
        math.ceil(box["left"] * scale),
        math.ceil(box["top"] * scale),
        math.floor(box["right"] * scale),
        math.floor(box["bottom"] * scale),
    )


def _describe(box):
    return f"({box['left']:g},{box['top']:g})-({box['right']:g},{box['bottom']:g})"


def _named(text):
    shown = " ".join(text["text"].split())
    return f"{text['name']} \"{shown[:40]}{'…' if len(shown) > 40 else ''}\""
