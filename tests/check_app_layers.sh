#!/usr/bin/env bash
# Fails when a folder of the desktop program includes a header of a folder above it.
# Arguments: the source root, then the layers of app/ lowest first (app/CMakeLists.txt).
# Includes are rooted at the source tree, so one that climbs out of its folder ("../") is
# reported too: it would slip past the check.
set -euo pipefail
root=$1; shift
layers=("$@")
status=0
for ((i = 0; i < ${#layers[@]} - 1; i++)); do
  upper=$(IFS='|'; echo "${layers[*]:i+1}")
  bad=$(grep -rnE --include='*.h' --include='*.cpp' "^\s*#\s*include\s*\"app/($upper)/" \
          "$root/app/${layers[i]}" || true)
  if [ -n "$bad" ]; then
    echo "app/${layers[i]} includes a layer above it:"; echo "$bad"; status=1
  fi
done
relative=$(grep -rnE --include='*.h' --include='*.cpp' '^\s*#\s*include\s*"\.\.?/' "$root/app" || true)
if [ -n "$relative" ]; then
  echo "relative includes in app/:"; echo "$relative"; status=1
fi
[ "$status" -eq 0 ] && echo "desktop layers (${layers[*]}): no upward includes"
exit "$status"
