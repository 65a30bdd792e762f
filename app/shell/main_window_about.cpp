// MainWindow's About box: the version and the program's main features.

#include "app/shell/main_window.h"

#include "app/shell/prompts.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace Tessivo {

// Builds the About text as one HTML string and hands it to showMessage with this window as parent:
// a heading with the version, a fixed paragraph, then a bulleted list made from a table of
// features. The version is read from QCoreApplication at each call, so it has to be set there
// before the box is opened.
void MainWindow::onAboutDialog()
{
    // Each row is a label and its description, and the loop below turns it into one bullet. The
    // texts enter the HTML unescaped, so a "<" in them would be read as markup.
    static const char* const kFeatures[][2] = {
        {"Core:",
         "SIMD AVX2 Adaptive 1-Bit Character & Contour Rebuilding + DPI-Scaled Halftone "
         "Suppression"},
        {"Large-Batch Virtualization:",
         "LRU Disk Swap Engine, O(1) Streaming I/O & Crash-Safe Auto-Recovery"},
        {"Archival PDF & Compliance:",
         "ITU-T T.6 CCITT Group 4 PDF/A-2b, Opt-In PDF/A-3 Source Archive & SHA-256 Verifier"},
        {"Offline Intelligence:",
         "On-Device Neural ICR (Print + Handwriting) & 7-Language Offline Document Summary"},
        {"Batch Separation & Indexing:",
         "Auto-Split & Auto-Name by Code 128/Code 39 Barcodes, Patch-II, Blanks & Keywords"},
        {"Search & PII Redaction:",
         "Batch OCR Search + 1-Click SSN, Card, Email & Phone Redaction"},
        {"Smart Cleanup & UI:",
         "Auto-Orient, Deskew, Punch-Hole, Bleed-Through & 7-Language Offline Interface"},
    };
    // The version line leads, as in every About box of the program's family.
    QString text = QStringLiteral("<h3>Tessivo® Razizizode v%1</h3>")
                       .arg(QCoreApplication::applicationVersion());
    text += QStringLiteral(
        "<p>100% offline cognitive document imaging studio engineered for high-throughput "
        "enterprise ingestion, interactive Split-Curtain inspection, ISO 19005-2/3 PDF/A "
        "compliance archiving, offline document summarization, smart PII redaction, and "
        "hardware TWAIN scanner connectivity.</p><ul>");
    // Both texts go into one arg call, which fills %1 and %2 in a single pass; with chained calls
    // a "%2" inside a label would be replaced too.
    for (const auto& feature : kFeatures)
        text += QStringLiteral("<li><b>%1</b> %2</li>")
                    .arg(QString::fromUtf8(feature[0]), QString::fromUtf8(feature[1]));
    text += QStringLiteral("</ul>");
    showMessage(this, QMessageBox::NoIcon, QStringLiteral("About Tessivo® Razizizode"), text);
}

}  // namespace Tessivo
