// The barcode separator test of tessivo-cli's page pipeline: which value, if any, a page's
// separator barcode gives the document it begins.
//
// Builds on the barcode reader and the document name sanitiser. Pure; any thread.
#pragma once

#include <QImage>
#include <QString>

#include <cstdint>
#include <vector>

namespace Tessivo {

// Reads the codes of the 1-bit page (`bitonal`, width x height bytes) and, only when it
// has none, of the gray page. In reading order (top to bottom, then left to right), the
// first code whose trimmed text is not empty, begins with `prefix` (when not empty;
// letter case ignored) and sanitises to a non-empty name gives that name; the prefix stays
// part of it. Empty when no code qualifies.
QString separatorValue(const std::vector<std::uint8_t>& bitonal, int width, int height,
                       const QImage& gray, const QString& prefix);

}  // namespace Tessivo
