// A 1-bit page saved as a monochrome PNG with its resolution: the page files of the export
// and the single-page save. GUI thread (QImage encoding).
#pragma once

#include <QImage>
#include <QString>

namespace Tessivo {

// Writes `bitonalImage` (Grayscale8 holding 0 and 255) to `path` as a 1-bit PNG whose
// density is `dpi` (300 when below 1) in dots per metre, rounded half away from zero, after
// the outputs' replacement rule (core/writers/qt/output_file_qt.h). False for a null image or
// a failed or refused write, with `error` naming the file and the reason.
bool writeBitonalPng(const QImage& bitonalImage, int dpi, const QString& path, QString& error);

}  // namespace Tessivo
