#!/usr/bin/env python3
"""Writes base/name_blank_ranges.inc: the characters that a name shows as blank
space or as nothing at all, for the one rule of the names an administrator types.

Run it again when the Python it runs under knows a newer Unicode version:
    python3 scripts/write_name_blank_ranges.py > base/name_blank_ranges.inc
"""
import sys
import unicodedata

# The White_Space property (PropList.txt); Python's unicodedata does not carry it. It has not
# changed since Unicode 6.3.
WHITE_SPACE = [(0x09, 0x0D), (0x20, 0x20), (0x85, 0x85), (0xA0, 0xA0), (0x1680, 0x1680),
               (0x2000, 0x200A), (0x2028, 0x2029), (0x202F, 0x202F), (0x205F, 0x205F),
               (0x3000, 0x3000)]

# The Default_Ignorable_Code_Point property (DerivedCoreProperties.txt of Unicode 14), entered
# by hand: neither unicodedata nor this machine carries the data file.
DEFAULT_IGNORABLE = [(0x00AD, 0x00AD), (0x034F, 0x034F), (0x061C, 0x061C), (0x115F, 0x1160),
                     (0x17B4, 0x17B5), (0x180B, 0x180F), (0x200B, 0x200F), (0x202A, 0x202E),
                     (0x2060, 0x206F), (0x3164, 0x3164), (0xFE00, 0xFE0F), (0xFEFF, 0xFEFF),
                     (0xFFA0, 0xFFA0), (0xFFF0, 0xFFF8), (0x1BCA0, 0x1BCA3), (0x1D173, 0x1D17A),
                     (0xE0000, 0xE0FFF)]

# Characters that are drawn as an empty cell of their own width: the Hangul fillers and the
# blank Braille pattern.
BLANK_FILLERS = [(0x115F, 0x1160), (0x2800, 0x2800), (0x3164, 0x3164), (0xFFA0, 0xFFA0)]


def code_points(ranges):
    return {c for first, last in ranges for c in range(first, last + 1)}


def main():
    shown_as_space = code_points(WHITE_SPACE) | code_points(BLANK_FILLERS)
    format_characters = {c for c in range(sys.maxunicode + 1) if unicodedata.category(chr(c)) == 'Cf'}
    shown_as_nothing = (format_characters | code_points(DEFAULT_IGNORABLE)) - shown_as_space

    kinds = {c: 'kSpace' for c in shown_as_space}
    kinds.update({c: 'kNothing' for c in shown_as_nothing})
    ranges = []
    for c in sorted(kinds):
        if ranges and ranges[-1][1] == c - 1 and ranges[-1][2] == kinds[c]:
            ranges[-1][1] = c
        else:
            ranges.append([c, c, kinds[c]])

    print('// Written by scripts/write_name_blank_ranges.py from Unicode %s: White_Space and the blank'
          % unicodedata.unidata_version)
    print('// fillers show as a space, the format characters (Cf) and Default_Ignorable_Code_Point as')
    print('// nothing. Do not edit; run the script again.')
    for first, last, kind in ranges:
        print('{0x%04X, 0x%04X, BlankKind::%s},' % (first, last, kind))


main()
