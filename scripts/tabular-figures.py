#!/usr/bin/env python3
"""Writes a copy of a font whose digits are its tabular figures, under a family of its own.

The views set counts that change in place in proportional faces, where a 1 is narrower than a 0
and the text would jump as it counts. Qt Quick cannot turn on a font feature, so the build freezes
the face's 'tnum' substitution into its character map instead.

    tabular-figures.py SOURCE.ttf TARGET.ttf FAMILY_SUFFIX
"""

import sys

try:
    from fontTools.ttLib import TTFont
except ImportError:
    sys.exit("tabular-figures.py: Python's fontTools is missing (scripts/setup installs the package fonttools)")

DIGITS = [ord(c) for c in "0123456789"]


def tabular_glyphs(font):
    """The single substitutions of the 'tnum' feature, glyph to glyph."""
    if "GSUB" not in font:
        return {}
    gsub = font["GSUB"].table
    mapping = {}
    for record in gsub.FeatureList.FeatureRecord:
        if record.FeatureTag != "tnum":
            continue
        for index in record.Feature.LookupListIndex:
            lookup = gsub.LookupList.Lookup[index]
            for sub in lookup.SubTable:
                # An extension lookup wraps the substitution it stands for.
                if lookup.LookupType == 7:
                    sub = sub.ExtSubTable
                if getattr(sub, "mapping", None):
                    mapping.update(sub.mapping)
    return mapping


def rename(font, suffix):
    family = None
    for record in font["name"].names:
        if record.nameID in (1, 16):
            family = record.toUnicode()
            break
    if family is None:
        sys.exit("tabular-figures.py: the font names no family")
    base = family.split(" ")[0]
    spaced = base + " " + suffix
    joined = base + suffix
    for record in font["name"].names:
        text = record.toUnicode()
        if record.nameID == 6:
            text = text.replace(base, joined, 1)
        elif record.nameID in (1, 3, 4, 16, 18, 21):
            text = text.replace(base, spaced, 1)
        else:
            continue
        record.string = text


def main(argv):
    if len(argv) != 4:
        sys.exit(__doc__)
    source, target, suffix = argv[1:]
    font = TTFont(source)
    mapping = tabular_glyphs(font)
    for table in font["cmap"].tables:
        if not table.isUnicode():
            continue
        for code in DIGITS:
            glyph = table.cmap.get(code)
            if glyph in mapping:
                table.cmap[code] = mapping[glyph]
    widths = {font["hmtx"][font.getBestCmap()[code]][0] for code in DIGITS}
    if len(widths) != 1:
        sys.exit(f"tabular-figures.py: {source} has no tabular figures for every digit")
    rename(font, suffix)
    font.save(target)


if __name__ == "__main__":
    main(sys.argv)
