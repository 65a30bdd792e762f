// The run-facing half of tessivo-cli's page pipeline: applies one prepared page
// (page_preparation.h) to the run, in page order. Counts blank pages, keeps the separator
// state, prints the recognition warnings (every page that could not be read, other warnings
// once a run) and per-page OCR line, writes the --ocr-dump rows,
// redacts personal data, stamps the Bates label, stores the page in the swap store and
// appends its CliSwappedPage.
//
// Builds on the redaction helpers, the stamp renderer and the page swap store. Main
// thread only: it changes the run's state and writes to the console. A page that did not
// read as scanned under --redact-pii (page_preparation.h) gets a "[WARN] Page <n> of
// '<input>' ..." line saying whether it was turned, read as light on dark, or left unread,
// and one naming the areas of ink outside its words that were not read again.
#pragma once

#include "cli/run/cli_run_settings.h"
#include "cli/run/cli_run_state.h"
#include "cli/run/pages/cli_swapped_page.h"
#include "cli/run/pages/ocr_dump_file.h"
#include "cli/run/pages/page_preparation.h"
#include "core/imaging/qt/stamp/stamp_settings.h"
#include "core/imaging/qt/swap/page_swap_store.h"

#include <QString>

#include <vector>

namespace Tessivo {

// The run's objects the commit changes or reads; all owned by the run driver.
struct PageCommitContext {
    const CliRunSettings& settings;
    CliRunState& state;
    PageSwapStore& store;
    std::vector<CliSwappedPage>& pages;
    OcrDumpFile& dump;  // rows are written only while it is open
    const StampSettings& stamp;
};

// The Bates label of `number`: `prefix` followed by the number with at least 6 digits
// (numbers below 0 are written as 0).
QString batesLabel(const QString& prefix, qint64 number);

// Applies `page`, decoded from `inputPath` (as listed), to the run. Returns false only after
// setting state.stopRequested: when the page could not be decoded or prepared ("[ERROR] " and
// the page's failureText, naming it by its number in its own file), when
// recognition failed under --redact-pii ("[ERROR] OCR engine
// failed on '<input>' while
// --redact-pii is active; refusing to emit unredacted output.") or the swap write failed
// ("[ERROR] Swap write failed on page <n>: <the store's writeError>."); the page is then
// neither counted nor kept.
bool commitPreparedPage(PreparedPage&& page, const QString& inputPath, PageCommitContext& context);

}  // namespace Tessivo
