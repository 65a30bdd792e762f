// The names exports give: a page's export stem after its source, and the documents of a
// batch named after their first pages' sources. Used by the page batch (its numbered
// documents), the main window's proposed export names and the export engine.
// GUI thread.
#pragma once

#include "app/shell/batch/batch_page.h"
#include "app/shell/batch/split_document.h"

#include <QList>
#include <QString>

namespace Tessivo {

// The export stem of a page from the source `sourceStem`: "<sourceStem>_Cleaned", or the
// stem itself when it ends in "_Cleaned" already (in any letter case: an exported file
// opened again is not marked twice); empty for an empty stem.
QString cleanedStem(const QString& sourceStem);

// The documents `pages` are cut into by their split marks, in order, each named by the stem
// on its first page (customDocName), else, with `namedAfterSource`, by cleanedStem of its
// first page's source, else "<prefix>_<nnn>" with `prefix` cleaned (fallback "Doc"); names
// unique regardless of letter case ("<name>_2", "_3", ...). Empty without pages.
QList<SplitDocument> splitDocumentsOf(const QList<BatchPage>& pages, const QString& prefix,
                                      bool namedAfterSource);

}  // namespace Tessivo
