// The objects of a tessivo-cli run that a page stream borrows (page_stream.h), made for a
// test: a crisp, thin-stroke PDF/A run by default, its scanner on two threads, an empty swap
// store. The settings and OCR settings are copied in before the contexts that refer to them.
#pragma once

#include "cli/run/pages/page_stream.h"
#include "cli/run/scan_parameters_from_command_line.h"
#include "core/imaging/qt/swap/page_swap_store.h"

#include <vector>

namespace TessivoTest {

// A PDF/A run with the crisp style and thin strokes, and nothing else asked.
inline Tessivo::CliRunSettings crisp_pdfa_settings()
{
    Tessivo::CliRunSettings settings;
    settings.format = QStringLiteral("pdfa");
    settings.style = QStringLiteral("crisp");
    settings.stroke = QStringLiteral("thin");
    return settings;
}

struct StreamTestRun {
    explicit StreamTestRun(const Tessivo::CliRunSettings& runSettings,
                           const Tessivo::OcrSettings& runOcr = {})
        : settings(runSettings), ocr(runOcr)
    {
    }

    const Tessivo::CliRunSettings settings;
    const Tessivo::OcrSettings ocr;
    TessivoCore::Pipeline::Scanner scanner{2};
    const TessivoCore::ScanParameters parameters =
        Tessivo::scanParametersFromCommandLine(settings.style, settings.stroke);
    Tessivo::PageSwapStore store;
    std::vector<Tessivo::CliSwappedPage> pages;
    Tessivo::CliRunState state;
    Tessivo::OcrDumpFile dump;
    const Tessivo::StampSettings stamp;
    const Tessivo::PagePreparationContext preparation{settings, ocr, scanner, parameters};
    Tessivo::PageCommitContext commit{settings, state, store, pages, dump, stamp};
};

}  // namespace TessivoTest
