#include "cli/run/pages/separator_barcode.h"

#include "core/analysis/barcode/barcode_detector.h"
#include "core/analysis/barcode/document_name.h"

#include <QByteArray>

namespace Tessivo {

QString separatorValue(const std::vector<std::uint8_t>& bitonal, int width, int height,
                       const QImage& gray, const QString& prefix)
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
        if (!name.empty()) return QString::fromStdString(name);
    }
    return {};
}

}  // namespace Tessivo
