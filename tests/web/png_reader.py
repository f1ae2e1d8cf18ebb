"""Reads the PNG pictures Chromium takes: 8-bit RGB or RGBA, not interlaced.
Anything else is refused with the reason, rather than misread."""

import struct
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"
# Colour type -> bytes per pixel, at 8 bits a sample.
CHANNELS = {2: 3, 6: 4}


class PngError(ValueError):
    pass


class Picture:
    """Rows of pixels; at(x, y) is (red, green, blue), alpha left out."""

    def __init__(self, width, height, channels, rows):
        self.width = width
        self.height = height
        self._channels = channels
        self._rows = rows

    def at(self, x, y):
        start = x * self._channels
        return tuple(self._rows[y][start : start + 3])


def read_png(data):
    if not data.startswith(SIGNATURE):
        raise PngError("not a PNG picture")
    header = None
    compressed = bytearray()
    for kind, body in _chunks(data):
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            compressed += body
        elif kind == b"IEND":
            break
    if header is None:
        raise PngError("no IHDR chunk")
    width, height, depth, colour, _compression, _filter, interlace = header
    if depth != 8 or colour not in CHANNELS:
        raise PngError(f"{depth}-bit samples of colour type {colour}: only 8-bit RGB (2) and RGBA (6) are read")
    if interlace != 0:
        raise PngError("an interlaced picture: only non-interlaced ones are read")
    channels = CHANNELS[colour]
    try:
        raw = zlib.decompress(bytes(compressed))
    except zlib.error as error:
        raise PngError(f"its pixel data does not inflate: {error}") from None
    stride = width * channels
    if len(raw) != height * (stride + 1):
        raise PngError(f"{len(raw)} bytes of pixel data for {width}x{height} pixels")
    return Picture(width, height, channels, _unfiltered(raw, height, stride, channels))


def _chunks(data):
    offset = len(SIGNATURE)
    while offset + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[offset : offset + 8])
        body = data[offset + 8 : offset + 8 + length]
        (crc,) = struct.unpack(">I", data[offset + 8 + length : offset + 12 + length] or b"\0\0\0\0")
        if len(body) != length or zlib.crc32(kind + body) != crc:
            raise PngError(f"chunk {kind!r} is cut short or damaged")
        yield kind, body
        offset += 12 + length


def _unfiltered(raw, height, stride, channels):
    rows = []
    previous = bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind = raw[start]
        row = bytearray(raw[start + 1 : start + 1 + stride])
        if kind == 1:
            for i in range(channels, stride):
                row[i] = (row[i] + row[i - channels]) & 0xFF
        elif kind == 2:
            for i in range(stride):
                row[i] = (row[i] + previous[i]) & 0xFF
        elif kind == 3:
            for i in range(stride):
                left = row[i - channels] if i >= channels else 0
                row[i] = (row[i] + ((left + previous[i]) >> 1)) & 0xFF
        elif kind == 4:
            for i in range(stride):
                left = row[i - channels] if i >= channels else 0
                upper_left = previous[i - channels] if i >= channels else 0
                row[i] = (row[i] + _paeth(left, previous[i], upper_left)) & 0xFF
        elif kind != 0:
            raise PngError(f"row {y} has filter type {kind}, which PNG does not define")
        rows.append(row)
        previous = row
    return rows


def _paeth(left, up, upper_left):
    estimate = left + up - upper_left
    to_left, to_up, to_upper_left = abs(estimate - left), abs(estimate - up), abs(estimate - upper_left)
    if to_left <= to_up and to_left <= to_upper_left:
        return left
    return up if to_up <= to_upper_left else upper_left
