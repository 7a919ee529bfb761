#!/usr/bin/env python3
"""Makes the seed inputs of the fuzz harnesses from the real sets of a corpus.

Usage: make-seeds.py CORPUS OUTDIR

Writes OUTDIR/<harness>/ for every harness. Big files are cut to a few blocks
so that the fuzzer works on small inputs; the hand-made seeds and the saved
reproducers beside this script are added by the caller.
"""
import os
import re
import sys

BOUQUET_LINES = 40
BOUQUET_FILES = 6


def read(path):
    with open(path, 'rb') as f:
        return f.read()


def cut_services(data, transponders=25, services=50):
    """The header, the first blocks of each section and what follows them."""
    lines = data.split(b'\n')
    out = []
    i = 0
    for section, blocks in ((b'transponders', transponders), (b'services', services)):
        while i < len(lines) and lines[i].strip() != section:
            out.append(lines[i])
            i += 1
        if i == len(lines):
            return data
        out.append(lines[i])
        i += 1
        kept = 0
        while i < len(lines) and lines[i].strip() != b'end':
            block = []
            while i < len(lines) and lines[i].strip() not in (b'/', b'end'):
                block.append(lines[i])
                i += 1
                if section == b'services' and len(block) == 3:
                    break
            if i < len(lines) and lines[i].strip() == b'/':
                block.append(lines[i])
                i += 1
            if kept < blocks:
                out.extend(block)
                kept += 1
    out.extend(lines[i:])
    return b'\n'.join(out)


def cut_lines(data, count):
    return b''.join(data.splitlines(keepends=True)[:count])


def cut_satellites(data, satellites=2):
    out = []
    seen = 0
    for line in data.splitlines(keepends=True):
        out.append(line)
        if b'</sat>' in line:
            seen += 1
            if seen == satellites:
                out.append(b'</satellites>\n')
                break
    return b''.join(out)


def bouquet_names(index):
    names = re.findall(rb'FROM BOUQUET "([^"]+)"', index)
    names += [os.path.basename(n) for n in re.findall(rb'(?m)^\S*/(userbouquet\.[^\s/]+)\s*$', index)]
    return [n.decode('utf-8', 'replace') for n in names]


def files(parts):
    return b''.join(name.encode() + b'\0' + content + b'\0' for name, content in parts)


def write(out, harness, name, data):
    os.makedirs(os.path.join(out, harness), exist_ok=True)
    with open(os.path.join(out, harness, name), 'wb') as f:
        f.write(data)


def data_files(out, data):
    """The program's own language files."""
    for name in sorted(os.listdir(data)):
        if name.endswith('.lng'):
            write(out, 'languagefile', name, cut_lines(read(os.path.join(data, name)), 300))


def main():
    corpus, out = sys.argv[1], sys.argv[2]
    data = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'resources', 'data')
    if os.path.isdir(data):
        data_files(out, data)
    for set_name in sorted(os.listdir(corpus)):
        directory = os.path.join(corpus, set_name)
        if not os.path.isdir(directory):
            continue
        present = {name.lower(): name for name in os.listdir(directory)}

        def get(name):
            return read(os.path.join(directory, present[name.lower()])) if name.lower() in present else None

        whole = []
        for db in ('lamedb', 'services'):
            if (data := get(db)) is not None:
                data = cut_services(data)
                write(out, 'services', set_name, data)
                write(out, 'services_v4', set_name, data)
                whole.append((db, data))
        for lock in ('blacklist', 'whitelist', 'services.locked'):
            if (data := get(lock)) is not None:
                data = cut_lines(data, BOUQUET_LINES)
                write(out, 'parentalcontrol', set_name + '-' + lock, (b'\1' if lock == 'services.locked' else b'\0') + data)
                whole.append((lock, data))
        if (data := get('bouquets')) is not None:
            write(out, 'bouquets', set_name, cut_lines(data, 200))
            whole.append(('bouquets', cut_lines(data, 200)))
        if (data := get('satellites.xml')) is not None:
            data = cut_satellites(data)
            write(out, 'satellites', set_name, data)
            write(out, 'satxmleditor', set_name, data)
            whole.append(('satellites.xml', data))
        bouquets = []
        for index in ('bouquets.tv', 'bouquets.radio', 'userbouquets.tv.epl', 'userbouquets.radio.epl'):
            if (data := get(index)) is None:
                continue
            bouquets.append((index, data))
            for name in bouquet_names(data)[:BOUQUET_FILES]:
                if (content := get(name)) is not None:
                    bouquets.append((name, cut_lines(content, BOUQUET_LINES)))
        if bouquets:
            write(out, 'userbouquets', set_name, files(bouquets))
            single = [(name, content) for name, content in bouquets if name.startswith('userbouquet.')]
            if single:
                write(out, 'userbouquetimport', set_name, files(single))
            whole.extend(bouquets)
        if whole:
            write(out, 'roundtrip', set_name, files(whole))
    if os.path.isdir(os.path.join(corpus, 'satellites')):
        for name in sorted(os.listdir(os.path.join(corpus, 'satellites'))):
            path = os.path.join(corpus, 'satellites', name)
            if os.path.isfile(path):
                write(out, 'satellites', 'satellites-' + name, cut_satellites(read(path)))
                write(out, 'satxmleditor', 'satellites-' + name, cut_satellites(read(path)))
    # SatcoDX files: the first records of each.
    if os.path.isdir(os.path.join(corpus, 'sdx')):
        for name in sorted(os.listdir(os.path.join(corpus, 'sdx'))):
            path = os.path.join(corpus, 'sdx', name)
            if os.path.isfile(path):
                data = read(path)
                write(out, 'satcodx', name, cut_lines(data, 40) if b'\n' in data else data[:128 * 40])


if __name__ == '__main__':
    main()
