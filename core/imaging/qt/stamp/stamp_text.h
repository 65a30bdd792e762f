// Expansion of a stamp template for one page. Used by every stamping caller between
// reserveBatesRange (stamp_settings.h) and renderStamp (stamp_renderer.h).
#pragma once

#include "core/imaging/qt/stamp/stamp_settings.h"

#include <QDateTime>
#include <QString>

namespace Tessivo {

// The stamp text of one page: in settings.templateText every "{BATES}" becomes batesPrefix
// followed by `number` zero-padded to zeroPadDigits (clamped to 1..12; a longer number is
// not cut; a number below 1 is written as 0), then "{DATE}" becomes `when` as
// "yyyy-MM-dd", "{TIME}" as "HH:mm", "{PAGE}" the larger of `page` and 1, "{TOTAL}" the
// larger of `total` and 1. Tokens match in any letter case; text produced by an earlier
// replacement is subject to the later ones. Leading and trailing white space is removed.
// `page` is 1-based; `when` is the local time taken once per stamping run. Any thread.
QString expandStampText(const StampSettings& settings, qint64 number, int page, int total,
                        const QDateTime& when);

}  // namespace Tessivo
