"""Makes the real-texts corpus of the Unicode benchmark from public texts of
Debian's packages and the npm registry, already unpacked into a source
folder: Russian manual pages, LibreOffice's Russian help, Russian fortunes
and the Mueller English-Russian dictionary; Chinese manual pages,
LibreOffice's Chinese help and classical Chinese poems (Tang and Song poems,
ci, the Book of Songs, the Analects, the Songs of Chu, Yuan qu). Each
document becomes one UTF-8 text, named by its language and source.

    python3 real_scripts_corpus.py <source folder> <corpus folder>

Prints the bytes of Russian and of Chinese text written.
"""
import glob
import gzip
import html.parser
import json
import os
import re
import sys
import tarfile

source, folder = sys.argv[1:3]
os.makedirs(folder, exist_ok=True)
written = {"ru": 0, "zh": 0}

def write(lang, name, text):
    # Angle brackets would make tags of what stands between them: the
    # corpus is read as plain text.
    text = text.replace("<", " ").replace(">", " ").strip()
    if not text:
        return
    path = os.path.join(folder, "%s_%s.txt" % (lang, name))
    with open(path, "w", encoding="utf-8") as f:
        f.write(text + "\n")
    written[lang] += len(text.encode("utf-8"))

# A manual page's words, its requests and font changes dropped.
escape = re.compile(r"\\(f\[?[A-Z0-9]*\]?|\(..|\[[^]]*\]|[&e|^%-]|s[-+]?\d)")
def roff_text(data):
    lines = []
    for line in data.decode("utf-8", "replace").splitlines():
        if line.startswith((".", "'")):
            words = line.split(None, 1)
            if len(words) == 2 and words[0] in (".SH", ".SS", ".B", ".I", ".BR", ".IR", ".BI", ".TP", ".IP"):
                line = words[1].replace('"', "")
            else:
                continue
        lines.append(escape.sub(lambda m: "-" if m.group(1) == "-" else "", line))
    return "\n".join(lines)

class Text(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.parts, self.skip = [], 0
    def handle_starttag(self, tag, attrs):
        if tag in ("script", "style"):
            self.skip += 1
        elif tag in ("p", "br", "h1", "h2", "h3", "li", "tr", "div"):
            self.parts.append("\n")
    def handle_endtag(self, tag):
        if tag in ("script", "style"):
            self.skip -= 1
    def handle_data(self, data):
        if not self.skip:
            self.parts.append(data)

def html_text(data):
    parser = Text()
    parser.feed(data.decode("utf-8", "replace"))
    return re.sub(r"\n\s*\n+", "\n", "".join(parser.parts))

for lang, package in (("ru", "manpages-ru"), ("zh", "manpages-zh")):
    for path in sorted(glob.glob(os.path.join(source, package, "usr/share/man/*/man*/*.gz"))):
        with gzip.open(path) as f:
            write(lang, "man_" + os.path.basename(path)[:-3].replace(".", "_") + "_" + path.split("/")[-3], roff_text(f.read()))

for lang, package in (("ru", "libreoffice-help-ru"), ("zh", "libreoffice-help-zh-cn")):
    for path in sorted(glob.glob(os.path.join(source, package, "**/*.html"), recursive=True)):
        with open(path, "rb") as f:
            name = os.path.relpath(path, os.path.join(source, package)).replace("/", "_")[:-5]
            write(lang, "help_" + name[-80:], html_text(f.read()))

for path in sorted(glob.glob(os.path.join(source, "fortunes-ru/usr/share/games/fortunes/ru/*"))):
    if not path.endswith((".dat", ".u8")) and os.path.isfile(path):
        with open(path, "rb") as f:
            write("ru", "fortunes_" + os.path.basename(path).replace("$", "S"), f.read().decode("utf-8", "replace").replace("\n%\n", "\n\n"))

with gzip.open(os.path.join(source, "mueller7-dict/usr/share/dictd/mueller7.dict.dz")) as f:
    lines = f.read().decode("utf-8", "replace").split("\n")
# About 200 KB a text, cut where a headword begins.
start = 0
while start < len(lines):
    end = min(start + 5000, len(lines))
    while end < len(lines) and lines[end].startswith(" "):
        end += 1
    write("ru", "mueller7_%04d" % (start // 5000), "\n".join(lines[start:end]))
    start = end

with tarfile.open(os.path.join(source, "chinese-poetry.tgz")) as tar:
    for member in sorted(tar.getmembers(), key=lambda m: m.name):
        parts = member.name.split("/")
        if not member.isfile() or not member.name.endswith(".json") or len(parts) < 4 or parts[2] not in ("quantangshi", "songci", "shijing", "lunyu", "chuci", "yuanqu", "wudaishici"):
            continue
        if "authors" in parts[-1]:
            continue
        try:
            poems = json.load(tar.extractfile(member))
        except ValueError:
            continue
        if isinstance(poems, dict):
            poems = [poems]
        lines = []
        for poem in poems:
            if not isinstance(poem, dict):
                continue
            for key in ("title", "rhythmic", "chapter", "author"):
                if isinstance(poem.get(key), str):
                    lines.append(poem[key])
            for key in ("paragraphs", "content"):
                if isinstance(poem.get(key), list):
                    lines.extend(p for p in poem[key] if isinstance(p, str))
            lines.append("")
        write("zh", "poetry_" + "_".join(parts[2:])[:-5].replace(".", "_"), "\n".join(lines))

print(written["ru"], written["zh"])
