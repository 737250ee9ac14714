#!/usr/bin/env bash
# Installs what the browser build needs (Debian packages by name) and makes the archive's source
# packages reachable for `apt-get source`; quiet when all is in place.
set -euo pipefail
PACKAGES=(emscripten binaryen node-acorn nodejs chromium dpkg-dev python3 cmake ninja-build make xz-utils)
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
updated=0
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  updated=1
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# Source packages come from the same archive as the binary ones: a deb-src twin of every deb entry.
srcList=/etc/apt/sources.list.d/plushko-deb-src.sources
if ! grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  python3 - "$srcList" <<'PY' | $SUDO tee "$srcList" >/dev/null
import glob, re, sys
out = []
for path in sorted(glob.glob("/etc/apt/sources.list.d/*.sources")):
    if path == sys.argv[1]:
        continue
    for stanza in re.split(r"\n\s*\n", open(path).read()):
        if re.search(r"^Types:.*\bdeb\b", stanza, re.M) and "debian" in stanza:
            out.append(re.sub(r"^Types:.*$", "Types: deb-src", stanza, flags=re.M).strip())
try:
    for line in open("/etc/apt/sources.list"):
        if line.startswith("deb ") and "debian" in line:
            out.append("Types: deb-src\nURIs: %s\nSuites: %s\nComponents: %s" % tuple(
                (lambda f: (f[1], f[2], " ".join(f[3:])))(line.split())))
except FileNotFoundError:
    pass
print("\n\n".join(out))
PY
  updated=0
fi
if [ "$updated" = 0 ] && ! apt-get source --print-uris -qq libsdl2 >/dev/null 2>&1; then
  $SUDO apt-get update -qq
fi
