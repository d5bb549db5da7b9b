"""The rows a word list of the shipped settings gives over a folder of UTF-8
texts, counted here independently, beside the library's rows (a file of
"word<TAB>frequency" lines).

    python3 shipped_word_rows.py <folder> <rows file> [word ...]

A word is a run of letters, marks and digits (a hyphen between two of them
and a point or comma between two digits join it), brought to NFC and shown
as the list shows it: a word holding a digit as "#", each character in its
capital where that is one character, a word of over 48 characters cut there
with a "+". Runs of the scripts written without spaces (Han, kana, Thai,
Lao, Khmer, Myanmar) are cut into words by ICU's dictionary, and parted from
a word of another script or a number touching them or joined to them by a
hyphen. The dictionary is not at hand here: the words of those runs are
left out of the comparison, and only the letters they hold are counted on
both sides. Numbers ("#") are left out too.

Prints one line: the library's types and tokens, this count's, the
dictionary scripts' letters of both, and the number of rows that differ;
then up to 20 differing rows, and each word asked for with its frequency
here.
"""
import collections
import glob
import os
import re
import sys
import unicodedata

folder, rows_file, asked = sys.argv[1], sys.argv[2], sys.argv[3:]

# Marks and joiners that Python's \w leaves out but the word rule takes.
extra = "\u0300-\u036f\u0483-\u0489\u0591-\u05c7\u0610-\u061a\u064b-\u065f\u0670\u06d6-\u06ed" \
        "\u0e31\u0e34-\u0e3a\u0e47-\u0e4e\ufe00-\ufe0f\u00ad\u200c\u200d"
word = r"(?:[^\W_]|[%s])" % extra
token = re.compile(r"(?:%s|(?<=[0-9])[.,](?=[0-9])|(?<=%s)-(?=%s))+" % (word, word, word))

# The letters and marks of the blocks of the scripts written without spaces.
blocks = [(0x0E00, 0x0EFF), (0x1000, 0x109F), (0x1780, 0x17FF), (0x19E0, 0x19FF), (0x3005, 0x3007),
          (0x3021, 0x3035), (0x3040, 0x30FF), (0x31F0, 0x31FF), (0x3400, 0x4DBF), (0x4E00, 0x9FFF),
          (0xA9E0, 0xA9FF), (0xAA60, 0xAA7F), (0xF900, 0xFAFF), (0xFF66, 0xFF9F), (0x20000, 0x3FFFF)]
ranges = []
for a, b in blocks:
    for c in range(a, b + 1):
        if unicodedata.category(chr(c))[0] not in "LM":
            continue
        if ranges and ranges[-1][1] == c - 1:
            ranges[-1][1] = c
        else:
            ranges.append([c, c])
D = "".join(re.escape(chr(a)) + ("-" + re.escape(chr(b)) if b > a else "") for a, b in ranges)
dictionary = re.compile("[%s]" % D)
# Where such a letter meets a letter or digit of another script, touching
# or across a hyphen.
edge = re.compile(r"(?<=[%s])-?(?=[^\W_%s])|(?<=[^\W_%s])-?(?=[%s])" % (D, D, D, D))


def shown(w):
    if any(c.isnumeric() for c in w):
        return "#"
    w = "".join(c.upper() if len(c.upper()) == 1 else c for c in w)
    return w if len(w) <= 48 else w[:48] + "+"


counted, letters = collections.Counter(), 0
for name in sorted(glob.glob(os.path.join(folder, "*.txt"))):
    with open(name, encoding="utf-8") as f:
        text = unicodedata.normalize("NFC", f.read())
    for w in token.findall(text):
        parts = edge.split(w) if dictionary.search(w) else [w]
        for part in parts:
            held = len(dictionary.findall(part))
            if held:
                letters += held
            elif part.strip("\u00ad"):
                counted[shown(part)] += 1
del counted["#"]

library, library_letters = collections.Counter(), 0
with open(rows_file, encoding="utf-8") as f:
    for line in f:
        w, n = line.rstrip("\n").split("\t")
        if dictionary.search(w):
            library_letters += int(n) * len(dictionary.findall(w))
        elif w != "#":
            library[w] = int(n)

differing = sorted(w for w in set(library) | set(counted) if library[w] != counted[w])
print(len(library), sum(library.values()), len(counted), sum(counted.values()), library_letters, letters,
      len(differing))
for w in differing[:20]:
    print("  %r: library %d, counted here %d" % (w, library[w], counted[w]), file=sys.stderr)
for w in asked:
    print(w, counted[shown(w)])
