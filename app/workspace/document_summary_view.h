// The state of one run of the document summary dialog: what the dialog was opened on, the
// last summary text and document fields it made, and the widgets a rebuild rewrites. Made by
// DocumentSummaryFeature::summarize and kept while the dialog runs; the feature's rebuild
// and file commands reach it through the feature's view.
//
// Also the HTML of the summary's browser. GUI thread only.
#pragma once

#include "app/shell/theme/theme_palette.h"
#include "core/analysis/understanding/fields/document_fields.h"
#include "core/analysis/understanding/summary/document_summary.h"

#include <QString>

#include <string>

class QComboBox;
class QDialog;
class QLabel;
class QTextBrowser;

namespace Tessivo {

struct DocumentSummaryView {
    int pageCount = 0;    // pages in the batch when the dialog opened
    int currentPage = 0;  // the current page then, 0 when it was out of range
    bool vietnamese = false;
    std::string language;                // the interface's two-letter code
    QString summaryText;                 // what "Copy Summary" and "Save Summary (.txt)..." use
    TessivoCore::DocumentFields fields;  // what the CSV and JSON exports write
    ThemePalette palette;
    QDialog* dialog = nullptr;
    QLabel* titleLabel = nullptr;
    QLabel* statsLabel = nullptr;
    QComboBox* scopeCombo = nullptr;
    QTextBrowser* browser = nullptr;
};

// The browser's page for `summary`: the key facts as a table (when there are any), then the
// highlights or a line saying there was too little text. Page columns and "[P.n]" prefixes
// only for summaries of 2 or more pages; every text of the analysis HTML-escaped; headings
// and the empty-highlights line in the interface language.
QString documentSummaryHtml(const TessivoCore::DocumentSummary& summary,
                            const ThemePalette& palette);

}  // namespace Tessivo
