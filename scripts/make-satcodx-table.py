#!/usr/bin/env python3
"""Writes the SatcoDX translation table from satellites.xml files.

Usage: make-satcodx-table.py OUTPUT SATELLITES_XML...

Every position of the files becomes one line: the SatcoDX code, the real
code (the same: these files give each satellite's own position) and the
satellite's name. The first file that names a position gives its name.
"""

import sys
import xml.etree.ElementTree as ElementTree


def code(position):
    # West positions are negative in satellites.xml and 3600 minus the
    # degrees in SatcoDX.
    return "%04d" % (position + 3600 if position < 0 else position)


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    names = {}
    for path in sys.argv[2:]:
        for sat in ElementTree.parse(path).getroot().iter("sat"):
            position = int(sat.get("position"))
            # Latin-1 is what the table is read as; other letters become "?".
            name = sat.get("name").encode("latin-1", "replace").decode("latin-1")
            names.setdefault(position, " ".join(name.split()))
    with open(sys.argv[1], "w", encoding="latin-1", newline="\n") as out:
        out.write("SatcoDX translation table of Kestrow.\n")
        out.write("Made from the positions and names of satellites.xml.\n")
        out.write("/start\n")
        out.write("Code Real Satellite\n")
        for position in sorted(names, key=lambda p: p + 3600 if p < 0 else p):
            out.write("%s %s %s\n" % (code(position), code(position), names[position]))
        out.write("/end\n")


main()
