// The barcode separator test shared by tessivo-cli's barcode split and the desktop's
// auto-split: whether a page is a separator sheet and which value, if any, names the document
// it begins. A value holding personal data of the kinds looked for names no document.
//
// Builds on the barcode reader, the document name sanitiser and the personal-data
// detector. Pure; any thread.
#pragma once

#include <QImage>
#include <QString>

#include <cstdint>
#include <vector>

namespace Tessivo {

struct SeparatorBarcode {
    bool found = false;  // a code qualified: the page is a separator
    // The sanitised value naming the document the page begins; empty when the code's text
    // holds personal data of the redacted kinds, so that the document gets a numbered name.
    QString value;
};

// Reads the codes of the 1-bit page (`bitonal`, width x height bytes) and, only when it
// has none, of the gray page. In reading order (top to bottom, then left to right), the
// first code whose trimmed text is not empty, begins with `prefix` (when not empty;
// letter case ignored) and sanitises to a non-empty name is the separator; the prefix stays
// part of its value. With `piiMask` (PiiCategory bits) not 0, a code whose trimmed text or
// sanitised name the personal-data detector finds anything in still makes the page a
// separator but gives no value: a file name, title or console line would carry the data.
// `gray` counts only as a Grayscale8 image.
SeparatorBarcode findSeparatorBarcode(const std::vector<std::uint8_t>& bitonal, int width,
                                      int height, const QImage& gray, const QString& prefix,
                                      int piiMask);

// `value` as the warnings about separators quote it: a withheld value reads
// "(personal data withheld)".
QString separatorValueForMessages(const QString& value);

}  // namespace Tessivo
