#include "app/tools/export/bitonal_png.h"

#include <cmath>

namespace Tessivo {

bool writeBitonalPng(const QImage& bitonalImage, int dpi, const QString& path)
{
    if (bitonalImage.isNull()) return false;
    QImage mono = bitonalImage.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
    const int dotsPerMetre = static_cast<int>(std::lround((dpi < 1 ? 300 : dpi) / 0.0254));
    mono.setDotsPerMeterX(dotsPerMetre);
    mono.setDotsPerMeterY(dotsPerMetre);
    return mono.save(path, "PNG");
}

}  // namespace Tessivo
