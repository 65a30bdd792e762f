#!/usr/bin/env bash
# Fails when a file under core/ includes a Qt header outside a qt/ folder, the one place of
# a core subsystem's Qt side (core/CMakeLists.txt); and when a file of platform/ or cli/ in
# namespace TessivoCore includes one, as those folders mix both sides.
# Argument: the source root.
set -euo pipefail
root=$1
qt_include='^\s*#\s*include\s*[<"](Q[A-Za-z]|qt|Qt)'
if [ ! -d "$root/core" ]; then
  echo "no core/ folder under $root"; exit 2
fi
# grep: 0 found, 1 none, 2 a read error (which stops the check).
bad=$(grep -rlE --exclude-dir=qt "$qt_include" "$root/core") || [ $? -eq 1 ]
mixed=$(grep -rlE --include='*.h' --include='*.cpp' 'namespace TessivoCore' \
          "$root/platform" "$root/cli" 2>/dev/null |
        xargs -r grep -lE "$qt_include" || true)
status=0
if [ -n "$bad" ]; then
  echo "files under core/ outside a qt/ folder include Qt headers:"; echo "$bad"; status=1
fi
if [ -n "$mixed" ]; then
  echo "TessivoCore files include Qt headers:"; echo "$mixed"; status=1
fi
[ "$status" -eq 0 ] && echo "core layer: no Qt includes outside qt/ folders"
exit "$status"
