#!/usr/bin/env python3
"""Writes the package's machine-readable copyright file from copyright.in and the staged tree.

Every licence file shipped in the game's data (a bundled font's OFL.txt, say) gets a Files stanza
for its folder and its full text; a font with no licence file beside it is an error, as it could
not be shipped.
  make-copyright.py TEMPLATE STAGE OUT KEY=VALUE...
"""
import re
import sys
from pathlib import Path

DATA = Path("usr/share/games/plushko")
FONT = re.compile(r"\.(ttf|otf|ttc|woff2?)$", re.I)
LICENCE = re.compile(r"^(OFL|LICEN[CS]E|COPYING|COPYRIGHT)([-._].*)?$", re.I)


def identify(text, name):
    if re.search(r"SIL OPEN FONT LICENSE\s+Version 1\.1", text, re.I):
        return "OFL-1.1"
    if re.search(r"Apache License\s+Version 2\.0", text, re.I):
        return "Apache-2.0"
    if re.search(r"Bitstream Vera Fonts Copyright", text):
        return "Bitstream-Vera"
    return "LicenseRef-" + re.sub(r"[^A-Za-z0-9.-]", "-", name)


def as_field(text):
    lines = [line.rstrip() for line in text.strip("\n").splitlines()]
    return "\n".join(" " + line if line.strip() else " ." for line in lines)


def main():
    template, stage, out = Path(sys.argv[1]), Path(sys.argv[2]), Path(sys.argv[3])
    values = dict(arg.split("=", 1) for arg in sys.argv[4:])
    data = stage / DATA
    files, licences, seen = [], [], set()
    folders = sorted({p.parent for p in data.rglob("*") if p.is_file() and (FONT.search(p.name) or LICENCE.match(p.name))})
    for folder in folders:
        texts = sorted(p for p in folder.iterdir() if p.is_file() and LICENCE.match(p.name))
        fonts = sorted(p.name for p in folder.iterdir() if FONT.search(p.name))
        rel = folder.relative_to(stage)
        if fonts and not texts:
            sys.exit(f"make-copyright: {rel} holds fonts ({', '.join(fonts)}) but no licence file")
        for licence in texts:
            text = licence.read_text(errors="replace")
            name = identify(text, licence.stem)
            holders = [re.sub(r"^Copyright\s*(\(c\)|©)?\s*", "", line.strip(), flags=re.I)
                       for line in text.splitlines() if re.match(r"^\s*Copyright\b.*\d{4}", line)]
            files.append(f"Files: {rel}/*\nCopyright: " + ("\n ".join(holders) or "the authors named in "
                         + licence.name) + f"\nLicense: {name}\nComment: bundled with the game's data"
                         + (f" ({', '.join(fonts)})" if fonts else "") + ".\n")
            if name not in seen:
                seen.add(name)
                licences.append(f"License: {name}\n{as_field(text)}\n")
    body = template.read_text()
    for key, value in values.items():
        body = body.replace(f"@{key}@", value)
    body = body.replace("@BUNDLED_FILES@\n", "".join(f + "\n" for f in files))
    body = body.replace("@BUNDLED_LICENSES@\n", "".join("\n" + l for l in licences))
    out.write_text(body)


if __name__ == "__main__":
    main()
