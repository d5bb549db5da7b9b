#!/usr/bin/env python3
"""Groups the C++ files of each program and library into units of a few files.

    kn_batches.py <manifest> <batch size> <result>

Each line of the manifest is "<target>\t<folder for its units>\t<file>\t...".
A unit includes its files one after the other, so they share one space of
names: files go into one unit only when none of the names they define at
the top (helpers in an unnamed namespace, constants, types, macros) meets a
name of another file of the unit. A file with a using-directive or a macro
at the top is put last in its unit, one such file a unit, so that what it
brings in reaches no other file. A file that includes its own moc output is
compiled alone.

The units are written into each target's folder as batch_<n>.cpp, only when
their text changed (so configuring again rebuilds nothing); the result file
gets, per target, "<target>\t<unit>\t..." for CMake to read.
"""

import os
import re
import sys

TOP_TYPE = re.compile(r"^(?:struct|class|union|enum class|enum)\s+([A-Za-z_]\w*)\s*(?:[:{]|final|$)")
TOP_ALIAS = re.compile(r"^using\s+([A-Za-z_]\w*)\s*=")
TOP_USING = re.compile(r"^using\s+[\w:]*::([A-Za-z_]\w*)\s*;")
TOP_DIRECTIVE = re.compile(r"^using\s+namespace\b")
TOP_MACRO = re.compile(r"^#\s*define\s+([A-Za-z_]\w*)")
TOP_UNDEF = re.compile(r"^#\s*undef\s+([A-Za-z_]\w*)")
OWN_MOC = re.compile(r'^#include\s+"[^"]*\.moc"')
NAME_BEFORE = re.compile(r"(::)?\b([A-Za-z_]\w*)\s*$")
SKIPPED_STARTS = ("namespace", "template", "public", "private", "protected", "extern", "typedef", "return", "friend")
KEYWORDS = {"operator", "if", "for", "while", "switch", "return", "sizeof", "decltype", "alignas", "noexcept"}


def top_lines(text):
    """The lines that start at the first column, without comments."""
    text = re.sub(r"/\*.*?\*/", " ", text, flags=re.S)
    for line in text.split("\n"):
        line = re.sub(r"//.*", "", line).rstrip()
        if line and not line[0].isspace() and line[0] not in "}{)":
            yield line


def defined_name(line):
    """The name a top-level declaration or definition introduces, if any."""
    for pattern in (TOP_TYPE, TOP_ALIAS, TOP_USING):
        match = pattern.match(line)
        if match:
            return match.group(1)
    if line.startswith(("#",) + SKIPPED_STARTS):
        return None
    ends = [i for i in (line.find(c) for c in "(={;[") if i > 0]
    if not ends:
        return None
    match = NAME_BEFORE.search(line[: min(ends)])
    if not match or match.group(1):  # a member of a class (Class::Name) defined here
        return None
    name = match.group(2)
    # Calls of macros at the top (TEST_F, Q_DECLARE_METATYPE...) define no
    # name of their own that could meet another.
    if name in KEYWORDS or re.fullmatch(r"[A-Z0-9_]+", name):
        return None
    return name


class Source:
    def __init__(self, path):
        self.path = path
        self.names = set()
        self.leaks = False
        self.alone = False
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
        macros, undone = set(), set()
        for line in top_lines(text):
            if OWN_MOC.match(line):
                self.alone = True
            elif TOP_DIRECTIVE.match(line):
                self.leaks = True
            elif TOP_MACRO.match(line):
                macros.add(TOP_MACRO.match(line).group(1))
            elif TOP_UNDEF.match(line):
                undone.add(TOP_UNDEF.match(line).group(1))
            else:
                name = defined_name(line)
                if name:
                    self.names.add(name)
        self.names |= macros
        if macros - undone:
            self.leaks = True


def units_of(sources, size):
    """Files grouped so that no two of a unit define the same name."""
    units = []
    for source in sources:
        for unit in units:
            if len(unit) < size and not (source.leaks and any(s.leaks for s in unit)) and all(
                not (source.names & other.names) for other in unit
            ):
                unit.append(source)
                break
        else:
            units.append([source])
    # A file whose using-directive or macro reaches past its end goes last.
    return [sorted(unit, key=lambda s: s.leaks) for unit in units]


def write_if_changed(path, text):
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    except OSError:
        pass
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path + ".new", "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(path + ".new", path)


def main():
    manifest, size, result = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    lines = []
    with open(manifest, encoding="utf-8") as f:
        for entry in f.read().splitlines():
            target, folder, *paths = entry.split("\t")
            sources = [Source(p) for p in sorted(paths)]
            batched = [s for s in sources if not s.alone]
            written = []
            for number, unit in enumerate(units_of(batched, size)):
                text = "".join('#include "%s"\n' % os.path.relpath(s.path, root) for s in unit)
                path = os.path.join(folder, "batch_%d.cpp" % number)
                write_if_changed(path, text)
                written.append(path)
            lines.append("\t".join([target] + written))
    write_if_changed(result, "\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
