#!/usr/bin/env bash
# Field extraction on real OCR: builds field_quality_bench (optimised) and runs it with
# Tesseract data for English, German, French, Spanish and Vietnamese. The extra languages
# are unpacked from their Debian packages into the cache, not installed: an installed
# language would change which one the OCR layer falls back to for every other program.
# Usage: bench/core/analysis/understanding/field_quality/field_quality.sh
set -euo pipefail
source "$(dirname "$0")/../../../../../scripts/lib/setup.sh"

install_missing_packages
source "$TESSIVO_ROOT/scripts/lib/fetch-runtime.sh"

languages="$TESSIVO_CACHE/ocr-languages"
if [ ! -f "$languages/.complete" ]; then
  rm -rf "$languages" && mkdir -p "$languages/debs" "$languages/unpacked"
  (cd "$languages/debs" &&
   apt-get download tesseract-ocr-deu tesseract-ocr-fra tesseract-ocr-spa tesseract-ocr-vie)
  for deb in "$languages"/debs/*.deb; do dpkg-deb -x "$deb" "$languages/unpacked"; done
  cp "$languages"/unpacked/usr/share/tesseract-ocr/*/tessdata/*.traineddata "$languages/"
  cp /usr/share/tesseract-ocr/*/tessdata/eng.traineddata "$languages/"
  rm -rf "$languages/debs" "$languages/unpacked"
  touch "$languages/.complete"
fi

build="$TESSIVO_ROOT/build/bench"
configure_build "$build" -DCMAKE_BUILD_TYPE=Release -DTESSIVO_SANITIZE=OFF \
  -DTESSIVO_TESTS=OFF -DTESSIVO_BENCH=ON
cmake --build "$build" --target field_quality_bench
TESSDATA_PREFIX="$languages" "$build/bench/core/analysis/understanding/field_quality/field_quality_bench"
