"""Outlines words as SVG paths, for scripts/draw-words and scripts/draw-skin-words.

Words are drawn from the font files themselves, never through a font
renderer, so the pixels do not depend on what fonts a machine has. A word is
set in DejaVu Sans Bold; a character that font lacks (the Japanese words)
comes from Noto Sans CJK JP Bold, so one word never mixes two faces for one
script.

Needs Debian's python3-fonttools, fonts-dejavu-core and fonts-noto-cjk.
"""
import os
import re
import sys

from fontTools.pens.boundsPen import BoundsPen
from fontTools.pens.recordingPen import DecomposingRecordingPen
from fontTools.pens.svgPathPen import SVGPathPen
from fontTools.pens.transformPen import TransformPen
from fontTools.ttLib import TTFont

DEJAVU_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
# Face 0 of the collection is the Japanese one.
NOTO_CJK_BOLD = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc"

BLANKS = " \t\n\v\f\r"


def number(value):
    text = "%.2f" % value
    text = text.rstrip("0").rstrip(".")
    return "0" if text == "-0" else text


class _Face:
    def __init__(self, path, index=None):
        font = TTFont(path, fontNumber=index, lazy=True) if index is not None else TTFont(path)
        self.glyphs = font.getGlyphSet()
        self.cmap = font.getBestCmap()
        self.scale = 1.0 / font["head"].unitsPerEm
        self.kerning = {}
        if "kern" in font:
            for table in font["kern"].kernTables:
                if getattr(table, "format", None) == 0:
                    self.kerning.update(table.kernTable)


class Fonts:
    """DejaVu Sans Bold, with Noto Sans CJK JP Bold for what it lacks (loaded
    only when a word needs it)."""

    def __init__(self, kerning=False):
        self.faces = [_Face(DEJAVU_BOLD)]
        self.fallback_loaded = False
        self.kerning = kerning

    def _glyph(self, char, where):
        for face in self.faces:
            name = face.cmap.get(ord(char))
            if name is not None:
                return face, name
        if not self.fallback_loaded:
            self.fallback_loaded = True
            if os.path.exists(NOTO_CJK_BOLD):
                self.faces.append(_Face(NOTO_CJK_BOLD, 0))
                return self._glyph(char, where)
        sys.exit("%s: no font has %r (fonts-noto-cjk draws the Japanese words)" % (where, char))

    def draw(self, pen, text, size, x, baseline, tracking, where):
        previous = None
        for char in text:
            face, name = self._glyph(char, where)
            s = size * face.scale
            if self.kerning and previous and previous[0] is face:
                x += face.kerning.get((previous[1], name), 0) * s
            glyph = face.glyphs[name]
            if not char.isspace():
                # Accented letters are made of components: taken apart in
                # their own face, whatever face the pen's other glyphs are.
                parts = DecomposingRecordingPen(face.glyphs)
                glyph.draw(parts)
                parts.replay(TransformPen(pen, (s, 0, 0, -s, x, baseline)))
            x += glyph.width * s + tracking
            previous = (face, name)
        return x

    def outline(self, text, size, x, baseline, tracking, where):
        pen = SVGPathPen(None, ntos=number)
        self.draw(pen, text, size, x, baseline, tracking, where)
        return pen.getCommands()

    def ink(self, text, size, x, baseline, tracking, where):
        pen = BoundsPen(None)
        self.draw(pen, text, size, x, baseline, tracking, where)
        if pen.bounds is None:
            sys.exit("%s: no ink" % where)
        return pen.bounds  # x min, y min, x max, y max


def read_texts(path):
    """NAME = text lines, as the build reads them: {NAME: (text, "file:line")}."""
    texts = {}
    with open(path, encoding="utf-8-sig") as f:
        for line_number, line in enumerate(f, 1):
            line = line.strip(BLANKS)
            if not line or line.startswith("#"):
                continue
            m = re.match(r"([A-Za-z0-9_]+)[ \t]*=(.*)$", line)
            if m:
                texts[m.group(1)] = (m.group(2).strip(BLANKS), "%s:%d" % (path, line_number))
    return texts


def replace_path(svg, element_id, d, where):
    pattern = r'(<path id="%s"[^>]* d=")[^"]*(")' % re.escape(element_id)
    out, count = re.subn(pattern, lambda m: m.group(1) + d + m.group(2), svg)
    if count != 1:
        sys.exit("%s has no path %s" % (where, element_id))
    return out
