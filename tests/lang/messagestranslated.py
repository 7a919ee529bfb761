#!/usr/bin/python3
"""Every message the program's sources hand to the message formatter as a
text of their own has a translation in each shipped language file.

usage: messagestranslated.py SOURCE_DIR LANGUAGE_FILE...
"""
import os
import re
import sys

CALL = re.compile(r'\b(?:msg|logMsg|formatMessage)\s*\(')
# The text is the first text argument, after a severity or a form name.
TEXT = re.compile(r'\s*(?:LogSeverity::\w+\s*,\s*)?(?:FormName\s*,\s*|QStringLiteral\("Form\w+"\)\s*,\s*)?'
                  r'QStringLiteral\(\s*((?:"(?:[^"\\]|\\.)*"\s*)+)\)')
PIECE = re.compile(r'"((?:[^"\\]|\\.)*)"')


def messages(source_dir):
    found = {}
    for directory, _, files in os.walk(os.path.join(source_dir, 'src')):
        for name in files:
            if not name.endswith('.cpp'):
                continue
            path = os.path.join(directory, name)
            with open(path, encoding='utf-8') as f:
                source = f.read()
            for call in CALL.finditer(source):
                text = TEXT.match(source, call.end())
                if not text:
                    continue
                value = ''.join(PIECE.findall(text.group(1)))
                if '\\' in value:
                    value = value.encode('utf-8').decode('unicode_escape').encode('latin-1').decode('utf-8')
                # A line of a language file holds no line break, and its name ends at the first "=".
                if '\n' in value or '\r' in value or '=' in value or re.fullmatch(r'Form\w+', value):
                    continue
                if not re.search('[A-Za-z]{2}', value):
                    continue
                found.setdefault(value, os.path.relpath(path, source_dir))
    return found


def translated(language_file):
    with open(language_file, encoding='utf-8', newline='') as f:
        lines = f.read().split('\r\n')
    texts = set()
    for line in lines:
        if not line.startswith('m'):
            continue
        name, _, value = line.partition('=')
        english = name.partition('.message.')[2]
        if english and value.strip():
            texts.add(english.lower())
    return texts


def main():
    source_dir, files = sys.argv[1], sys.argv[2:]
    wanted = messages(source_dir)
    if len(wanted) < 100:
        print(f'only {len(wanted)} messages found in {source_dir}: the search is broken')
        return 1
    missing = 0
    for language_file in files:
        have = translated(language_file)
        for text, where in sorted(wanted.items()):
            if text.lower() not in have:
                print(f'{os.path.basename(language_file)}: no translation of "{text}" ({where})')
                missing += 1
    return 1 if missing else 0


if __name__ == '__main__':
    sys.exit(main())
