// CommandId: the commands the desktop's feature objects own, one value per command. A row of
// the command table names one (Command::command) and the window's CommandBindings runs what
// the owning feature bound to it. Commands the window still owns are named by their slot.
#pragma once

#include <cstdint>

namespace Tessivo {

enum class CommandId : std::uint8_t {
    StampDialog,
    QuickStampBatch,
    OcrPreferencesDialog,
    ManageOcrModels,
    SummarizeDocument,
    SearchDialog,
    PiiRedactDialog,
    SplitBatchDialog,
    PageCleanupPanel,
    SaveProcessedAs,
    SaveCurrentPageAs,
    ExportStudio,
    ExportPdf,
    ExportTiff,
    ExportIndividualPages,
    ExportSelectedPages,
    ExportBatchOcrText,
    PrintDocument,
    PrintPreview,
    OpenFiles,
    ImportFolder,
    Scan,
    ScanSettingsDialog,
    QuickScanSimplex,
    QuickScanDuplex,
    QuickScanFlatbed,
};

}  // namespace Tessivo
