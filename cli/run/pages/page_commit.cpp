#include "cli/run/pages/page_commit.h"

#include "cli/run/console_output.h"
#include "cli/run/pages/page_redaction.h"
#include "core/imaging/bit_packing.h"
#include "core/imaging/qt/stamp/stamp_renderer.h"
#include "core/pipeline/qt/page_colour_plane.h"
#include "core/recognition/qt/text_layer_words.h"
#include "core/writers/pdf_writer.h"

#include <QFileInfo>

#include <algorithm>
#include <utility>

namespace Tessivo {
namespace {

// The page's 1-bit page as bytes for the editors that burn boxes and stamps; unpacked from
// `packed` on first use, packed again by repackEditedPage.
std::vector<std::uint8_t>& editableBytes(PreparedPage& page)
{
    if (page.bitonal.empty()) page.bitonal = TessivoCore::unpack_bitonal_page(page.packed);
    return page.bitonal;
}

void repackEditedPage(PreparedPage& page)
{
    if (!page.bitonal.empty()) packPreparedPage(page);
}

// --format mrc: the colour plane coded once, from the page's own colour, into the layers the
// PDF writer puts behind the final 1-bit page, and kept in the swap store until the export
// (which writes with the default layer options). A page whose layers cannot be made or kept
// is written without colour.
void keepColourLayers(const PreparedPage& page, CliSwappedPage& record, PageSwapStore& store)
{
    const std::vector<std::uint8_t> rgb =
        pageColourPlane(page.colour, {}, QSize(page.width, page.height));
    TessivoCore::Export::MrcLayers layers;
    if (rgb.empty() ||
        !TessivoCore::Export::PdfWriter::code_mrc_layers(
            rgb.data(), page.packed, TessivoCore::Export::PdfExportOptions(), layers) ||
        !store.saveColourLayers(record.swapPage, layers.backgroundJpeg, layers.foregroundJpeg))
        return;
    record.layerWidth = layers.layerWidth;
    record.layerHeight = layers.layerHeight;
}

bool stop(CliRunState& state, const QString& message)
{
    writeStandardError(message);
    state.stopRequested = true;
    return false;
}

void noteWithheldSeparator(const SeparatorBarcode& separator, const QString& inputPath)
{
    if (separator.found && separator.value.isEmpty())
        writeStandardError(QStringLiteral("[WARN] A barcode separator in '%1' holds personal data; "
                                          "the document it begins gets a numbered name.\n")
                               .arg(inputPath));
}

// A removed separator sheet: remembered until the next kept page takes its value.
void noteSeparatorSheet(const QString& value, CliRunState& state)
{
    if (state.separatorPending)
        writeStandardError(QStringLiteral("[WARN] Empty document after barcode separator '%1' "
                                          "(followed immediately by separator '%2' with 0 "
                                          "content pages).\n")
                               .arg(separatorValueForMessages(state.pendingSeparatorValue),
                                    separatorValueForMessages(value)));
    state.separatorPending = true;
    state.pendingSeparatorValue = value;
}

// What redaction did about a page whose text did not read as scanned.
void reportReadingForRedaction(const PreparedPage& page, const QString& inputPath, int number)
{
    const QString where = QStringLiteral("[WARN] Page %1 of '%2' ").arg(number).arg(inputPath);
    if (page.readingTurn != 0)
        writeStandardError(where + QStringLiteral("reads only turned by %1 degrees; it is "
                                                  "stored turned so that --redact-pii could "
                                                  "read it.\n")
                                       .arg(page.readingTurn));
    if (page.upsideDown)
        writeStandardError(where + (page.foundUpsideDown > 0
                                        ? QStringLiteral("reads better upside down; --redact-pii "
                                                         "also burnt what it found that way.\n")
                                        : QStringLiteral("reads better upside down; --redact-pii "
                                                         "found no personal data that way.\n")));
    if (page.readInverted)
        writeStandardError(where + QStringLiteral("is mostly dark; --redact-pii also read it "
                                                  "as light text on dark.\n"));
    if (page.inkLeftUnread > 0)
        writeStandardError(where + QStringLiteral("has %1 area(s) of ink that no word read "
                                                  "covers and --redact-pii did not read again; "
                                                  "they were not checked for personal data.\n")
                                       .arg(page.inkLeftUnread));
    if (page.unreadable)
        writeStandardError(where + QStringLiteral("has ink but no readable text; --redact-pii "
                                                  "could not check it for personal data.\n"));
}

void reportRecognition(const PreparedPage& page, const QString& inputPath,
                       PageCommitContext& context)
{
    CliRunState& state = context.state;
    const OcrPageResult& ocr = page.ocr;
    // A page that could not be read is named every time; an engine's other warnings (a
    // fallback) say the same for every page and are shown once.
    if (!ocr.warning.isEmpty() && (!ocr.ok || !state.ocrWarningShown)) {
        writeStandardError(QStringLiteral("[WARN] %1\n").arg(ocr.warning));
        if (ocr.ok) state.ocrWarningShown = true;
    }
    reportReadingForRedaction(page, inputPath, state.pagesKept + 1);
    if (context.settings.ocrStats)
        writeStandardOutput(
            QString::asprintf("  [OCR] page %d: %s %.0f ms, %d word(s)", state.pagesKept + 1,
                              ocr.engineUsed == 1 ? "neural" : "windows", ocr.elapsedMs,
                              int(ocr.words.size())) +
            (ocr.bitonalConditioned ? QStringLiteral(" [1-bit conditioned]") : QString()) +
            (ocr.stageTimings.isEmpty() ? QString() : QStringLiteral(" : ") + ocr.stageTimings) +
            QLatin1Char('\n'));
}

void countRecognition(const OcrPageResult& ocr, CliRunState& state)
{
    ++state.ocrPages;
    state.ocrWords += ocr.words.size();
    state.ocrMillis += ocr.elapsedMs;
    state.handwrittenLines += ocr.handwritingAccepted;
    if (ocr.bitonalConditioned) ++state.conditionedPages;
}

// The colour layer's findings burn into both planes: the 1-bit page shows the box where
// the colour layer would have shown the data. A box that meets one burnt already is
// burnt again but not counted again (black print is read in both passes).
void burnColourLayerPii(PreparedPage& page, int piiMask, QList<QRect>& redacted, CliRunState& state)
{
    const OcrPageResult& ocr = page.colourOcr;
    const QList<QRect> burnt =
        burnPiiBoxes(ocr.words, piiMask, redactionPadding(ocr.engineUsed, page.dpi),
                     editableBytes(page), page.width, page.height, page.colour);
    for (const QRect& box : burnt)
        if (std::none_of(redacted.begin(), redacted.end(),
                         [&box](const QRect& earlier) { return earlier.intersects(box); }))
            ++state.piiBoxesBurned;
    redacted += burnt;
}

// Redaction before anything textual is written, so that no redacted word reaches the
// dump, the text layer or the sidecar text.
void applyRecognition(PreparedPage& page, const QString& inputPath, CliSwappedPage& record,
                      PageCommitContext& context)
{
    const CliRunSettings& settings = context.settings;
    const OcrPageResult& ocr = page.ocr;
    countRecognition(ocr, context.state);

    QList<QRect> redacted;
    const std::vector<TessivoCore::Export::PdfTextWord> allWords = toTextLayerWords(ocr.words);
    if (settings.piiMask != 0) {
        if (!allWords.empty())
            redacted = findPiiRects(ocr.words, settings.piiMask,
                                    redactionPadding(ocr.engineUsed, page.dpi));
        redacted += page.alsoRedacted;
        if (!redacted.isEmpty())
            burnRects(redacted, editableBytes(page), page.width, page.height, page.colour);
        context.state.piiBoxesBurned += redacted.size();
    }
    if (page.colourRecognised) burnColourLayerPii(page, settings.piiMask, redacted, context.state);
    const auto kept = [&redacted](const OcrWordBox& word) {
        return !isRedactedWord(word, redacted);
    };

    context.dump.writeRows(context.state.pagesKept + 1, QFileInfo(inputPath).fileName(), ocr, kept);
    if (settings.ocrRequested) {
        if (redacted.isEmpty()) {
            record.words = allWords;
        } else {
            QList<OcrWordBox> words;
            for (const OcrWordBox& word : ocr.words)
                if (kept(word)) words.append(word);
            record.words = toTextLayerWords(words);
        }
    }
    if (ocr.ok)
        record.ocrText =
            redacted.isEmpty() ? ocr.text.toStdString() : textWithoutRedactedWords(ocr, redacted);
}

void stampBates(PreparedPage& page, PageCommitContext& context)
{
    CliRunState& state = context.state;
    const qint64 number = state.batesNextNumber < 1 ? 0 : state.batesNextNumber;
    ++state.batesNextNumber;
    stampBinaryPage(editableBytes(page), page.width, page.height,
                    batesLabel(context.settings.batesPrefix, number), context.stamp, page.dpi);
}

}  // namespace

QString batesLabel(const QString& prefix, qint64 number)
{
    return prefix + QStringLiteral("%1").arg(std::max<qint64>(number, 0), 6, 10, QLatin1Char('0'));
}

bool commitPreparedPage(PreparedPage&& page, const QString& inputPath, PageCommitContext& context)
{
    CliRunState& state = context.state;
    const CliRunSettings& settings = context.settings;
    noteWithheldSeparator(page.separator, inputPath);
    switch (page.fate) {
        case PreparedPage::Fate::Blank:
            ++state.blankPagesSkipped;
            return true;
        case PreparedPage::Fate::Separator:
            noteSeparatorSheet(page.separator.value, state);
            return true;
        case PreparedPage::Fate::Failed:
            return stop(state, QStringLiteral("[ERROR] ") + page.failureText + QLatin1Char('\n'));
        case PreparedPage::Fate::Kept:
            break;
    }

    CliSwappedPage record;
    if (page.recognised) {
        reportRecognition(page, inputPath, context);
        if (settings.piiMask != 0 && !page.ocr.ok)
            return stop(state, QStringLiteral("[ERROR] OCR engine failed on '%1' while "
                                              "--redact-pii is active; refusing to emit "
                                              "unredacted output.\n")
                                   .arg(inputPath));
        if (page.colourRecognised && !page.colourOcr.ok)
            return stop(state, QStringLiteral("[ERROR] OCR engine failed on the colour layer of "
                                              "'%1' while --redact-pii is active; refusing to "
                                              "emit unredacted output.\n")
                                   .arg(inputPath));
        applyRecognition(page, inputPath, record, context);
    }
    if (settings.batesEnabled) stampBates(page, context);

    record.swapPage = ++context.store.lastSwapId;
    record.width = page.width;
    record.height = page.height;
    record.dpi = page.dpi;
    if (state.separatorPending) {
        record.startsDocument = !context.pages.empty();
        record.separatorValue = state.pendingSeparatorValue;
        state.separatorPending = false;
        state.pendingSeparatorValue.clear();
    } else if (page.separator.found) {
        record.startsDocument = !context.pages.empty();
        record.separatorValue = page.separator.value;
    }

    repackEditedPage(page);
    if (!context.store.saveBitonalState(record.swapPage, page.packed))
        return stop(state,
                    QStringLiteral("[ERROR] Swap write failed on page %1: %2.\n")
                        .arg(QString::number(state.pagesKept + 1), context.store.writeError()));
    if (settings.mrc && !page.colour.isNull()) keepColourLayers(page, record, context.store);
    page.packed = {};
    page.colour = QImage();

    context.pages.push_back(std::move(record));
    ++state.pagesKept;
    return true;
}

}  // namespace Tessivo
