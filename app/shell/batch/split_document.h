// The documents a batch is cut into by its split marks, and the cleaning of their file-name
// stems. Used by the page batch, the split commands, the split rules and the export engine.
// GUI thread.
#pragma once

#include <QList>
#include <QString>

namespace Tessivo {

struct SplitDocument {
    QString name;      // file stem, unique within its list regardless of letter case
    QList<int> pages;  // batch rows, ascending
};

// The document starts, stems and fallback stem prefix of a batch, kept so that an auto-split
// can put them back when it is cancelled.
struct SplitMarkSnapshot {
    QString prefix;
    QList<bool> splitBefore;  // by batch row
    QList<QString> stems;     // customDocName by batch row
};

// `text` trimmed and cleaned into a file-name stem valid on every file system (at most 64
// bytes of UTF-8, no reserved device name); `fallback`, unchanged and not cleaned, when
// nothing usable remains.
QString sanitizeStem(const QString& text, const QString& fallback);

// The stem of unnamed document `number` (1-based): "<prefix>_<nnn>".
QString numberedStem(const QString& prefix, int number);

}  // namespace Tessivo
