#!/usr/bin/env bash
# Fails when a folder of the desktop program includes a header of a folder above it, or when
# the page batch model (app/shell/batch) includes Qt Widgets.
# Arguments: the source root, then the layers of app/ lowest first (app/CMakeLists.txt); a
# layer may lie inside another ("shell/batch" below "shell"): its own includes of
# "app/shell/batch/" are not includes of "app/shell/".
# Includes are rooted at the source tree, so one that climbs out of its folder ("../") is
# reported too: it would slip past the check.
set -euo pipefail
root=$1; shift
layers=("$@")
status=0
for ((i = 0; i < ${#layers[@]} - 1; i++)); do
  upper=$(IFS='|'; echo "${layers[*]:i+1}")
  lower=$(IFS='|'; echo "${layers[*]:0:i+1}")
  bad=$(grep -rnE --include='*.h' --include='*.cpp' "^\s*#\s*include\s*\"app/($upper)/" \
          "$root/app/${layers[i]}" | grep -vE "#\s*include\s*\"app/($lower)/" || true)
  if [ -n "$bad" ]; then
    echo "app/${layers[i]} includes a layer above it:"; echo "$bad"; status=1
  fi
done
widgets=$(grep -rnE --include='*.h' --include='*.cpp' \
            '^\s*#\s*include\s*<(QtWidgets/|QWidget|QMainWindow|QDialog|QMessageBox|QApplication>)' \
            "$root/app/shell/batch" || true)
if [ -n "$widgets" ]; then
  echo "app/shell/batch includes Qt Widgets:"; echo "$widgets"; status=1
fi
relative=$(grep -rnE --include='*.h' --include='*.cpp' '^\s*#\s*include\s*"\.\.?/' "$root/app" || true)
if [ -n "$relative" ]; then
  echo "relative includes in app/:"; echo "$relative"; status=1
fi
[ "$status" -eq 0 ] && echo "desktop layers (${layers[*]}): no upward includes"
exit "$status"
