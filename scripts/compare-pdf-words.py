#!/usr/bin/env python3
"""Compares the words of two PDFs and their places: every word of the first
(the Linux PDF) must be in the second on the same page within 2 points, and
the second must have no other words. The fonts may differ: text and place
count, not glyph shapes. Uses pdftotext -bbox (poppler-utils)."""
import subprocess
import sys
import xml.etree.ElementTree as ET

TOLERANCE = 2.0


def words(pdf):
    xhtml = subprocess.run(["pdftotext", "-bbox", pdf, "-"], check=True,
                           capture_output=True).stdout
    root = ET.fromstring(xhtml)
    out = []
    for n, page in enumerate(root.iter("{http://www.w3.org/1999/xhtml}page")):
        for w in page.iter("{http://www.w3.org/1999/xhtml}word"):
            out.append((n, w.text or "", float(w.get("xMin")), float(w.get("yMin"))))
    return out


def main():
    want, got = words(sys.argv[1]), words(sys.argv[2])
    if not want:
        print("the reference PDF has no words")
        return 1
    left = list(got)
    missing = []
    for page, text, x, y in want:
        match = next((g for g in left if g[0] == page and g[1] == text and
                      abs(g[2] - x) <= TOLERANCE and abs(g[3] - y) <= TOLERANCE), None)
        if match:
            left.remove(match)
        else:
            missing.append((page, text, x, y))
    for m in missing[:30]:
        print("missing or moved: page %d %r at %.1f,%.1f" % m)
    for e in left[:30]:
        print("extra: page %d %r at %.1f,%.1f" % e)
    print("%d words, %d missing or moved, %d extra" % (len(want), len(missing), len(left)))
    return 1 if missing or left else 0


if __name__ == "__main__":
    sys.exit(main())
