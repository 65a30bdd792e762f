#include "core/pipeline/qt/separator_barcode.h"

#include "core/analysis/barcode/barcode_detector.h"
#include "core/analysis/barcode/document_name.h"
#include "core/analysis/pii/pii_detector.h"

#include <QByteArray>

#include <algorithm>
#include <string>

namespace Tessivo {
namespace {

// The detector reads OCR words; the whole text as one word on one line lets it see the
// value as a page would show it.
bool holdsPersonalData(const std::string& text, int piiMask)
{
    TessivoCore::Export::PdfTextWord word;
    word.text = text;
    word.width = float(std::max<std::size_t>(text.size(), 1) * 10);
    word.height = 10.0f;
    return !TessivoCore::scan_pii({word}, piiMask, 0).empty();
}

// The sanitiser turns separators into "_", which the detector counts as part of a word:
// read as spaces again they cannot hide a number it would find.
std::string nameAsText(std::string name)
{
    std::replace(name.begin(), name.end(), '_', ' ');
    return name;
}

}  // namespace

SeparatorBarcode findSeparatorBarcode(const std::vector<std::uint8_t>& bitonal, int width,
                                      int height, const QImage& gray, const QString& prefix,
                                      int piiMask)
{
    std::vector<TessivoCore::BarcodeResult> codes;
    if (!bitonal.empty())
        codes = TessivoCore::detect_barcodes(bitonal.data(), width, height, width);
    if (codes.empty() && gray.format() == QImage::Format_Grayscale8)
        codes = TessivoCore::detect_barcodes(gray.constBits(), gray.width(), gray.height(),
                                             int(gray.bytesPerLine()));
    for (const TessivoCore::BarcodeResult& code : codes) {
        const QByteArray text = QByteArray::fromStdString(code.text).trimmed();
        if (text.isEmpty()) continue;
        if (!prefix.isEmpty() && !QString::fromUtf8(text).startsWith(prefix, Qt::CaseInsensitive))
            continue;
        const std::string name = TessivoCore::sanitize_document_name(text.toStdString());
        if (name.empty()) continue;
        SeparatorBarcode separator;
        separator.found = true;
        if (piiMask == 0 || (!holdsPersonalData(text.toStdString(), piiMask) &&
                             !holdsPersonalData(nameAsText(name), piiMask)))
            separator.value = QString::fromStdString(name);
        return separator;
    }
    return {};
}

QString separatorValueForMessages(const QString& value)
{
    return value.isEmpty() ? QStringLiteral("(personal data withheld)") : value;
}

}  // namespace Tessivo
