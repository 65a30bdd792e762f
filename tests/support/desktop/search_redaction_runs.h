// The search and redaction studio's long commands run to their end, for the desktop tests and
// benchmarks: they reach the feature as `window.features().searchRedaction`.
#pragma once

#include "app/desktop/desktop_features.h"
#include "tests/support/desktop/main_window_test_access.h"

#include <QList>
#include <QMap>
#include <QRect>

class QWidget;

namespace TessivoTest {

// Indexes the batch's OCR to the end; whether every page got it.
inline bool indexBatchOcr(Tessivo::DesktopWindow& window, QWidget* parent)
{
    bool complete = false;
    window.features().searchRedaction->indexBatchOcr(parent,
                                                     [&complete](bool ready) { complete = ready; });
    Tessivo::MainWindowTestAccess::finishLongTask(window);
    return complete;
}

// Burns to the end; the pages changed, -1 when refused.
inline int redactRegions(Tessivo::DesktopWindow& window, const QMap<int, QList<QRect>>& rectsByPage)
{
    int changed = -2;
    window.features().searchRedaction->redactRegions(
        rectsByPage, [&changed](int pages, const QList<int>&) { changed = pages; });
    // A refused burn leaves whatever else runs alone.
    if (changed == -2) Tessivo::MainWindowTestAccess::finishLongTask(window);
    return changed;
}

}  // namespace TessivoTest
