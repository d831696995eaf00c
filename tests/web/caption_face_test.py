#!/usr/bin/env python3
"""The window was laid out in "MS Sans Serif" at 8 points and 120 pixels per
inch: every label of the control table is as wide as its text in that face,
and the words of the captions over the fields stand where its widths put
them. Checked against Wine's copy of the face (sseriff.fon), whose "/" is two
pixels narrower than the original's; with that one difference every label's
width in the table is its text's width to the pixel.

  caption_face_test.py <window.json> [<sseriff.fon>]
"""

import json
import re
import struct
import sys
import unittest

FACE = "/usr/share/wine/fonts/sseriff.fon"
SLASH_DIFFERENCE = 2


def font_resources(data):
    """The FNT resources of a Windows .fon file (a 16-bit NE module)."""
    ne = struct.unpack_from("<I", data, 0x3C)[0]
    if data[ne:ne + 2] != b"NE":
        raise ValueError("not an NE module")
    table = ne + struct.unpack_from("<H", data, ne + 0x24)[0]
    shift = struct.unpack_from("<H", data, table)[0]
    at = table + 2
    fonts = []
    while True:
        kind, count = struct.unpack_from("<HH", data, at)
        at += 8
        if kind == 0:
            return fonts
        for _ in range(count):
            offset, length = struct.unpack_from("<HH", data, at)
            at += 12
            if kind == 0x8008:  # RT_FONT
                fonts.append(data[offset << shift:(offset + length) << shift])


def advance_widths(font):
    """Character to advance width of a version 3 FNT resource."""
    version = struct.unpack_from("<H", font, 0)[0]
    if version != 0x300:
        raise ValueError(f"FNT version {version:#x}")
    first, last = font[95], font[96]
    widths = {}
    for i in range(last - first + 1):
        widths[bytes([first + i]).decode("cp1252", "replace")] = struct.unpack_from("<H", font, 148 + 6 * i)[0]
    return widths


def layout_face(path):
    with open(path, "rb") as f:
        fonts = font_resources(f.read())
    for font in fonts:
        points, vertical_resolution = struct.unpack_from("<HH", font, 68)
        if (points, vertical_resolution) == (8, 120):
            widths = advance_widths(font)
            widths["/"] += SLASH_DIFFERENCE
            return widths
    raise ValueError("no 8-point face at 120 pixels per inch")


class CaptionFace(unittest.TestCase):
    def setUp(self):
        self.widths = layout_face(sys.argv[2] if len(sys.argv) > 2 else FACE)
        with open(sys.argv[1], encoding="utf-8") as f:
            self.controls = json.load(f)["controls"]

    def width(self, text):
        return sum(self.widths[c] for c in text)

    def test_every_label_is_as_wide_as_its_text_in_the_face(self):
        labels = [c for c in self.controls if c["kind"] == "label" and c["text"]]
        self.assertGreater(len(labels), 10)
        for c in labels:
            self.assertEqual(self.width(c["text"]), c["width"], c["name"])

    def test_caption_words_stand_where_the_face_puts_them(self):
        captions = [c for c in self.controls if "words" in c]
        self.assertEqual([c["name"] for c in captions], ["Label0", "Label6"])
        for c in captions:
            expected = [{"text": m.group(), "left": self.width(c["text"][:m.start()]), "width": self.width(m.group())}
                        for m in re.finditer(r"\S+", c["text"])]
            self.assertEqual(c["words"], expected, c["name"])
            # Each word's centre lies over its own field, within 5 pixels.
            fields = sorted((e for e in self.controls if e["kind"] == "edit" and e["top"] < c["top"] < e["top"] + 40),
                            key=lambda e: e["left"])
            self.assertEqual(len(fields), len(expected), c["name"])
            for word, field in zip(c["words"], fields):
                centre = c["left"] + word["left"] + word["width"] / 2
                self.assertLessEqual(abs(centre - (field["left"] + field["width"] / 2)), 5, (c["name"], word["text"]))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
