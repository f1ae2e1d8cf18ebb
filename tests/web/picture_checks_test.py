#!/usr/bin/env python3
"""The screenshot checks on pictures made here: the PNG reader undoes each
of the five filters and refuses what it cannot read, and the checks find
texts not drawn, filled areas, clipped texts, missing glyphs and controls
outside the dialog."""

import struct
import sys
import unittest
import zlib

# The source tree stays as it is checked out.
sys.dont_write_bytecode = True

from dialog_checks import language_failures, layout_failures, picture_failures  # noqa: E402
from png_reader import PngError, read_png  # noqa: E402

BACKGROUND = (240, 240, 240)
INK = (0, 0, 0)


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def paeth(left, up, upper_left):
    estimate = left + up - upper_left
    distances = [abs(estimate - left), abs(estimate - up), abs(estimate - upper_left)]
    return [left, up, upper_left][distances.index(min(distances))]


def filtered(kind, row, previous, channels):
    """`row` as filter type `kind` stores it."""
    out = bytearray()
    for i, value in enumerate(row):
        left = row[i - channels] if i >= channels else 0
        up = previous[i]
        upper_left = previous[i - channels] if i >= channels else 0
        predicted = [0, left, up, (left + up) // 2, paeth(left, up, upper_left)][kind]
        out.append((value - predicted) & 0xFF)
    return out


def encode_png(pixels, channels=3, depth=8, colour=None, interlace=0, kinds=(0, 1, 2, 3, 4)):
    """A PNG of `pixels` (rows of tuples), each row stored with the next of
    `kinds` in turn."""
    height, width = len(pixels), len(pixels[0])
    rows = [bytearray(value for pixel in row for value in pixel[:channels]) for row in pixels]
    raw = bytearray()
    previous = bytearray(width * channels)
    for y, row in enumerate(rows):
        kind = kinds[y % len(kinds)]
        raw += bytes([kind]) + filtered(kind, row, previous, channels)
        previous = row
    colour = colour if colour is not None else {3: 2, 4: 6}[channels]
    header = struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, interlace)
    return (
        b"\x89PNG\r\n\x1a\n"
        + chunk(b"IHDR", header)
        + chunk(b"IDAT", zlib.compress(bytes(raw)))
        + chunk(b"IEND", b"")
    )


def noisy_pixels(width, height, alpha=False):
    """Values that differ from their neighbours, so every filter predicts wrong."""
    return [
        [
            ((x * 37 + y * 11) % 256, (x * x + y * 3) % 256, (x * 5 + y * y * 7) % 256)
            + (((x + y) * 13 % 256,) if alpha else ())
            for x in range(width)
        ]
        for y in range(height)
    ]


def stepped_pixels(width, height):
    """Runs of equal values: the Paeth predictor's ties are taken."""
    return [
        [(((x // 2) * 10 + (y // 3) * 20) % 256, (x * y) % 7 * 30, 200 if (x + y) % 3 else 0) for x in range(width)]
        for y in range(height)
    ]


class PngReaderTest(unittest.TestCase):
    def test_reads_every_filter_of_rgb(self):
        for pixels in (noisy_pixels(7, 10), stepped_pixels(7, 10)):
            for kind in range(5):
                picture = read_png(encode_png(pixels, kinds=(kind,)))
                self.assertEqual((picture.width, picture.height), (7, 10))
                self.assertEqual([[picture.at(x, y) for x in range(7)] for y in range(10)], pixels, f"filter {kind}")

    def test_reads_rgba_with_the_filters_mixed(self):
        pixels = noisy_pixels(5, 9, alpha=True)
        picture = read_png(encode_png(pixels, channels=4))
        self.assertEqual(picture.at(3, 8), pixels[8][3][:3])
        self.assertEqual([[picture.at(x, y) for x in range(5)] for y in range(9)], [[p[:3] for p in r] for r in pixels])

    def test_refuses_what_it_cannot_read(self):
        pixels = noisy_pixels(2, 2)
        refusals = {
            "interlaced": encode_png(pixels, interlace=1),
            "16-bit": encode_png(pixels, depth=16),
            "colour type 3": encode_png(pixels, colour=3),
            "not a PNG": b"GIF89a" + bytes(20),
            "damaged": encode_png(pixels)[:-20] + bytes(20),
        }
        for words, data in refusals.items():
            with self.assertRaises(PngError, msg=words):
                read_png(data)


class Picture:
    """A picture to check, drawn here: background with ink in rectangles."""

    def __init__(self, width, height):
        self.width, self.height = width, height
        self._pixels = [[BACKGROUND] * width for _ in range(height)]

    def fill(self, left, top, right, bottom, colour=INK):
        for y in range(top, bottom):
            for x in range(left, right):
                self._pixels[y][x] = colour

    def write(self, left, top, right, bottom):
        """Strokes of ink, a letter's width apart."""
        for x in range(left, right, 6):
            self.fill(x, top, min(x + 2, right), bottom)

    def at(self, x, y):
        return self._pixels[y][x]


def text_facts(name, text, content, client=(100, 20), scroll=(100, 20), missing=""):
    left, top, right, bottom = content
    return {
        "name": name,
        "text": text,
        "border": {"left": left, "top": top, "right": right, "bottom": bottom},
        "content": {"left": left, "top": top, "right": right, "bottom": bottom},
        "client": list(client),
        "scroll": list(scroll),
        "missing": missing,
    }


def page_facts(texts, scale=1):
    return {
        "devicePixelRatio": scale,
        "viewport": [60, 40],
        "dialog": {"left": 5, "top": 5, "right": 55, "bottom": 35},
        "controls": [{"name": text["name"], "border": text["border"]} for text in texts],
        "texts": texts,
    }


class DialogChecksTest(unittest.TestCase):
    def setUp(self):
        self.facts = page_facts([text_facts("control 1016", "1. Hold LB + RB", (10, 10, 50, 30))])
        self.picture = Picture(60, 40)

    def test_a_written_text_passes(self):
        self.picture.write(12, 14, 40, 24)
        self.assertEqual(layout_failures(self.facts), [])
        self.assertEqual(picture_failures(self.facts, self.picture), [])

    def test_a_text_not_drawn_fails(self):
        self.assertIn("control 1016 \"1. Hold LB + RB\": no text drawn", picture_failures(self.facts, self.picture)[0])

    def test_an_area_of_colours_everywhere_fails(self):
        colours = [(0, 0, 0), (255, 0, 0), (0, 0, 255), (0, 255, 0)]
        for x in range(60):
            self.picture.fill(x, 0, x + 1, 40, colours[x % len(colours)])
        self.assertIn("filled, not written", picture_failures(self.facts, self.picture)[0])

    def test_ink_is_looked_for_at_the_device_pixel_ratio(self):
        facts = page_facts(self.facts["texts"], scale=2)
        self.picture = Picture(120, 80)
        # Inside the text's box in CSS pixels, outside it in device pixels.
        self.picture.write(10, 10, 20, 20)
        self.assertIn("no text drawn", picture_failures(facts, self.picture)[0])
        self.picture.write(60, 40, 100, 60)
        self.assertEqual(picture_failures(facts, self.picture), [])

    def test_a_picture_of_another_size_fails(self):
        self.assertIn("the picture has 30x40 pixels, the viewport 60x40", picture_failures(self.facts, Picture(30, 40)))

    def test_a_clipped_text_fails(self):
        facts = page_facts([text_facts("control 1016", "1. Hold", (10, 10, 50, 30), client=(40, 20), scroll=(40, 35))])
        self.assertEqual(
            layout_failures(facts),
            ['control 1016 "1. Hold": clipped: its text takes 40x35 pixels, the element has 40x20'],
        )

    def test_missing_glyphs_fail(self):
        facts = page_facts([text_facts("control 1016", "1. 手柄", (10, 10, 50, 30), missing="手柄")])
        self.assertEqual(layout_failures(facts), ['control 1016 "1. 手柄": its font has no glyph for "手柄"'])

    def test_a_control_outside_the_dialog_fails(self):
        facts = page_facts([text_facts("control 1009", "USB_Update", (40, 10, 58, 30))])
        self.assertEqual(
            layout_failures(facts), ["control 1009: outside the dialog: (40,10)-(58,30) is not within (5,5)-(55,35)"]
        )

    def test_the_instructions_language_is_the_pages(self):
        chinese = page_facts([text_facts("control 1016", "1. 手柄关机", (10, 10, 50, 30))])
        self.assertEqual(language_failures(chinese, "control 1016", chinese=True), [])
        self.assertEqual(language_failures(self.facts, "control 1016", chinese=False), [])
        self.assertIn("not in Chinese", language_failures(self.facts, "control 1016", chinese=True)[0])
        self.assertIn("not in English", language_failures(chinese, "control 1016", chinese=False)[0])
        self.assertEqual(language_failures(self.facts, "control 1", chinese=False), ["control 1: not shown"])


if __name__ == "__main__":
    unittest.main()
