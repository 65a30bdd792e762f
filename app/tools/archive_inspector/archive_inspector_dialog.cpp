/*
 * Shows the embedded files of one inspected PDF and writes them to disk on request. The
 * constructor keeps the reader's result, builds the widgets and their connections, fills the list
 * and then selects the first row, which brings up the first preview through the list's signal.
 * From then on the row number is the link between the parts: list row n is attachment n of the
 * kept result, for the preview, the details and the single extraction alike. Both extraction
 * commands pass a stored name through extractionFileName and write the bytes already in memory, so
 * the PDF is not read again here.
 */
#include "app/tools/archive_inspector/archive_inspector_dialog.h"

#include "app/shell/format_byte_size.h"
#include "app/shell/prompts.h"
#include "app/shell/theme/app_theme_id.h"
#include "app/shell/theme/theme_palette.h"
#include "app/shell/theme/theme_style_sheets.h"
#include "app/shell/translation/ui_text_translation.h"
#include "app/tools/archive_inspector/extraction_file_names.h"
#include "core/writers/qt/output_file_qt.h"

#include <QByteArrayView>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QStringList>
#include <QVBoxLayout>

#include <algorithm>

namespace Tessivo {
namespace {

using TessivoCore::Export::PdfA3Attachment;
using TessivoCore::Export::PdfA3Inspection;

// Upper limit, in bytes and not characters, of what the text preview decodes: a 10000-byte text
// file shows its first 8192 bytes, a shorter one all of them. Extraction does not use it.
constexpr qsizetype kTextPreviewBytes = 8192;

// What the banner shows; `colour` is a CSS colour that serves for both the letters and the border.
struct Verdict {
    QString colour;
    QString text;
};

// Counts the digest results and picks one of three banners. A file without a digest counts in
// neither tally, only in the total, so the "all verified" banner needs a matching digest on every
// file. With 5 files, 3 matching, 1 mismatched and 1 without digest, it gives the warning "1 of
// 5"; without the mismatched one it gives the neutral "Found 4 embedded file(s) (3 verified with
// SHA-256)" in `accent`.
Verdict archiveVerdict(const PdfA3Inspection& inspection, const QString& accent)
{
    int verified = 0;
    int failed = 0;
    for (const PdfA3Attachment& attachment : inspection.attachments) {
        // The conditional yields the counter itself, not a copy, so the increment lands in
        // `verified` or `failed`.
        if (attachment.hasDigest) ++(attachment.digestMatches ? verified : failed);
    }
    const int total = static_cast<int>(inspection.attachments.size());
    if (failed == 0 && verified == total) {
        return {QStringLiteral("#10b981"),
                QStringLiteral(
                    "VERIFIED: All %1 embedded original(s) passed SHA-256 integrity check (%2)")
                    .arg(QString::number(verified), inspection.isPdfA3
                                                        ? QStringLiteral("ISO 19005-3 PDF/A-3b")
                                                        : QStringLiteral("PDF Embedded Archive"))};
    }
    // One mismatch is enough for the warning, however many files match. What falls past this test
    // has no mismatch but at least one file without a digest.
    if (failed >= 1) {
        return {QStringLiteral("#dc2626"),
                QStringLiteral(
                    "INTEGRITY WARNING: %1 of %2 embedded original(s) failed SHA-256 verification!")
                    .arg(failed)
                    .arg(total)};
    }
    return {accent, QStringLiteral("Found %1 embedded file(s) (%2 verified with SHA-256)")
                        .arg(total)
                        .arg(verified)};
}

QString text(const std::string& utf8)
{
    // The bytes are decoded as UTF-8; going through Latin-1 or the local code page would garble
    // accented names.
    return QString::fromStdString(utf8);
}

QString sizeText(const PdfA3Attachment& attachment)
{
    // Takes the attachment's own `size` field, not the length of its `data`.
    return formatByteSize(static_cast<qint64>(attachment.size));
}

// After the outputs' replacement rule, through a temporary file: a write that fails half-way
// or is refused leaves whatever stood at the path; `error` names the file and the reason.
bool writeFileBytes(const QString& path, const std::vector<std::uint8_t>& data, QString& error)
{
    return writeOutputFile(
        path, QByteArrayView(reinterpret_cast<const char*>(data.data()), qsizetype(data.size())),
        error);
}

// A message box whose informative text, `causes`, names each file not written and why.
void reportExtraction(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                      const QString& text, const QString& causes)
{
    // The answer of ask() is dropped, since the box only informs and nothing depends on how it is
    // closed.
    MessagePrompt message;
    message.parent = parent;
    message.icon = icon;
    message.title = title;
    message.text = text;
    message.informativeText = causes;
    prompts().ask(message);
}

// A label showing text from the inspected file: never read as rich text, and kept out of
// the translation passes, which would swap a name that happens to be an interface phrase.
QLabel* plainLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setProperty("_tq_no_translate", true);
    return label;
}

}  // namespace

ArchiveInspectorDialog::ArchiveInspectorDialog(PdfA3Inspection result, const QString& path,
                                               std::function<void(const QString&)> report,
                                               QWidget* parent)
    : QDialog(parent), inspection(std::move(result)), pdfPath(path), reportStatus(std::move(report))
{
    // The order matters: buildWindow creates the list that fillList adds to and connects its row
    // signal, so selecting row 0 last shows the first file. Selecting before the connection or
    // before filling would leave the preview and details blank.
    buildWindow();
    fillList();
    fileList->setCurrentRow(0);
}

// Reads `inspection` and `pdfPath`, so both must be set before it runs. Colours are taken from the
// theme current at this moment; a later theme change does not restyle an open window.
void ArchiveInspectorDialog::buildWindow()
{
    const ThemePalette palette = themePalette(currentThemeId());
    setWindowTitle(QStringLiteral("PDF/A-3 Compliance Archive Inspector — %1")
                       .arg(QFileInfo(pdfPath).fileName()));
    resize(960, 680);
    setStyleSheet(dialogStyleSheet(currentThemeId()));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(10);

    const Verdict verdict = archiveVerdict(inspection, palette.accent);
    bannerLabel = new QLabel(verdict.text, this);
    bannerLabel->setTextFormat(Qt::PlainText);
    bannerLabel->setWordWrap(true);
    bannerLabel->setStyleSheet(
        QStringLiteral("background-color: %1; color: %2; border: 1px solid %2; border-radius: 6px; "
                       "padding: 9px 12px; font-weight: 700; font-size: 13px;")
            .arg(palette.panelBackground, verdict.colour));
    layout->addWidget(bannerLabel);

    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    fileList = new QListWidget(this);
    fileList->setMinimumWidth(240);
    fileList->setMaximumWidth(290);
    row->addWidget(fileList);

    auto* column = new QVBoxLayout;
    column->setSpacing(8);
    previewArea = new QScrollArea(this);
    // The label follows the size of the area, so long text wraps at its width and a small picture
    // stays centred in it.
    previewArea->setWidgetResizable(true);
    previewArea->setAlignment(Qt::AlignCenter);
    previewArea->setStyleSheet(
        QStringLiteral("background-color: %1; border: 1px solid %2; border-radius: 6px;")
            .arg(palette.canvasBackground.name(), palette.controlBorder));
    previewLabel = plainLabel(previewArea);
    previewLabel->setAlignment(Qt::AlignCenter);
    previewLabel->setStyleSheet(QStringLiteral("padding: 12px;"));
    previewArea->setWidget(previewLabel);
    column->addWidget(previewArea, 1);
    detailLabel = plainLabel(this);
    detailLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    detailLabel->setStyleSheet(
        QStringLiteral("background-color: %1; color: %2; border: 1px solid %3; border-radius: 6px; "
                       "padding: 8px 10px; font-family: Consolas, monospace; font-size: 11px;")
            .arg(palette.panelBackground, palette.textSecondary, palette.controlBorder));
    column->addWidget(detailLabel);
    row->addLayout(column, 1);
    layout->addLayout(row, 1);

    auto* buttons = new QHBoxLayout;
    auto* extractSelected = new QPushButton(QStringLiteral("Extract Selected..."), this);
    auto* extractAll = new QPushButton(QStringLiteral("Extract All to Folder..."), this);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    // Enter closes the window rather than starting an extraction, unless another button has the
    // focus.
    close->setDefault(true);
    buttons->addWidget(extractSelected);
    buttons->addWidget(extractAll);
    buttons->addStretch();
    buttons->addWidget(close);
    layout->addLayout(buttons);

    connect(fileList, &QListWidget::currentRowChanged, this,
            &ArchiveInspectorDialog::showAttachmentDetails);
    connect(extractSelected, &QPushButton::clicked, this,
            &ArchiveInspectorDialog::extractSelectedAttachment);
    connect(extractAll, &QPushButton::clicked, this,
            &ArchiveInspectorDialog::extractAllAttachments);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

// Adds one item per attachment in the order of the result. The list must stay unsorted, because
// row numbers index `inspection.attachments` directly.
void ArchiveInspectorDialog::fillList()
{
    for (const PdfA3Attachment& attachment : inspection.attachments) {
        // Three states, not two: a missing digest gets a neutral bullet, so it reads neither as
        // verified nor as failed.
        const char* mark = !attachment.hasDigest ? "• " : attachment.digestMatches ? "✓ " : "✗ ";
        // List items never read their text as rich text.
        auto* item = new QListWidgetItem(QString::fromUtf8(mark) + text(attachment.name) +
                                             QStringLiteral("\n    ") + sizeText(attachment) +
                                             QStringLiteral(" • ") + text(attachment.relationship),
                                         fileList);
        // An item without a digest keeps the style sheet's text colour.
        if (attachment.hasDigest) {
            item->setForeground(QColor(attachment.digestMatches ? QStringLiteral("#34d399")
                                                                : QStringLiteral("#f87171")));
        }
    }
}

// Tries the bytes as a picture first, whatever MIME type is stored, then as text by that type, and
// otherwise shows a note. A picture stored under a wrong type is therefore still shown.
void ArchiveInspectorDialog::showPreview(const PdfA3Attachment& attachment)
{
    QImage image;
    if (!attachment.data.empty()) {
        image.loadFromData(QByteArrayView(reinterpret_cast<const char*>(attachment.data.data()),
                                          static_cast<qsizetype>(attachment.data.size())));
    }
    // The image stays null for empty data and for bytes that no image reader accepts; both go on
    // to the text and binary cases.
    if (!image.isNull()) {
        // The 24 pixels are the label's 12-pixel padding on both sides. The floor of 480 by 360
        // matters for the first preview, made before the window is laid out, when the viewport has
        // not yet its real size. A viewport of 600 by 400 gives a box of 576 by 376, in which a
        // 2000 by 1000 picture becomes 576 by 288; smaller pictures are enlarged to fit.
        const QSize box(std::max(previewArea->viewport()->width() - 24, 480),
                        std::max(previewArea->viewport()->height() - 24, 360));
        previewLabel->clear();
        previewLabel->setPixmap(
            QPixmap::fromImage(image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        return;
    }
    const QString mimeType = text(attachment.mimeType);
    if (mimeType.startsWith(QLatin1String("text/"), Qt::CaseSensitive)) {
        const auto shown =
            std::min(static_cast<qsizetype>(attachment.data.size()), kTextPreviewBytes);
        previewLabel->setText(
            QString::fromUtf8(reinterpret_cast<const char*>(attachment.data.data()), shown));
        return;
    }
    // Translated here by hand because the label is marked to be left out of the translation
    // passes. The template is translated before the values go in, so the lookup sees the fixed
    // phrase.
    previewLabel->setText(
        translateUiText(
            QStringLiteral("Binary attachment (%1, %2)\nClick 'Extract Selected...' to save."))
            .arg(mimeType, sizeText(attachment)));
}

void ArchiveInspectorDialog::showAttachmentDetails(int row)
{
    // The list reports row -1 when nothing is current, which must not reach the index below.
    if (row < 0 || row >= static_cast<int>(inspection.attachments.size())) return;
    const PdfA3Attachment& attachment = inspection.attachments[static_cast<size_t>(row)];
    showPreview(attachment);

    // hasDigest is asked first: without a stored digest there is nothing to compare, so
    // digestMatches must not decide the text.
    const QString status = !attachment.hasDigest ? QStringLiteral("No embedded SHA-256 reference")
                           : attachment.digestMatches ? QStringLiteral("VERIFIED (SHA-256 Match)")
                                                      : QStringLiteral("MISMATCH — FILE ALTERED");
    // One multi-argument arg(): a "%2" inside a name must stay as written.
    QString details =
        translateUiText(QStringLiteral("File: %1  |  MIME: %2  |  Role: /%3  |  Size: %4\n"
                                       "Status: %5\nComputed SHA-256: %6"))
            .arg(text(attachment.name), text(attachment.mimeType), text(attachment.relationship),
                 sizeText(attachment), translateUiText(status), text(attachment.actualSha256));
    // The expected digest is added only on a mismatch; on a match it would repeat the computed
    // one.
    if (attachment.hasDigest && !attachment.digestMatches) {
        details += translateUiText(QStringLiteral("\nExpected SHA-256: %1"))
                       .arg(text(attachment.expectedSha256));
    }
    detailLabel->setText(details);
}

void ArchiveInspectorDialog::extractSelectedAttachment()
{
    // The row is checked again here, since the button can be clicked with no current row.
    const int row = fileList->currentRow();
    if (row < 0 || row >= static_cast<int>(inspection.attachments.size())) return;
    const PdfA3Attachment& attachment = inspection.attachments[static_cast<size_t>(row)];
    // The stored name is proposed by its last part only: a "../" in it must not steer the
    // proposal out of the archive's folder.
    const QString proposed =
        QFileInfo(pdfPath).dir().filePath(extractionFileName(text(attachment.name), row + 1));
    const QString path = prompts().saveFileName(this, QStringLiteral("Extract Embedded Original"),
                                                proposed, QString(), nullptr);
    // An empty path means the file dialog was cancelled: nothing is written or reported.
    if (path.isEmpty()) return;
    QString error;
    if (!writeFileBytes(path, attachment.data, error)) {
        reportExtraction(this, QMessageBox::Critical, QStringLiteral("Extract Failed"),
                         QStringLiteral("Could not write file to disk."), error);
        return;
    }
    // The callback may be empty, and calling an empty std::function throws.
    if (reportStatus)
        reportStatus(
            translateUiText(QStringLiteral("Extracted '%1'.")).arg(QFileInfo(path).fileName()));
}

void ArchiveInspectorDialog::extractAllAttachments()
{
    const QString folder =
        prompts().existingFolder(this, QStringLiteral("Select Folder to Extract All Originals"),
                                 QFileInfo(pdfPath).absolutePath());
    if (folder.isEmpty()) return;
    const QDir target(folder);
    // One name register serves the whole run, so two attachments that both reduce to "scan.png"
    // get different file names instead of the second replacing the first.
    ExtractionNames names;
    int written = 0;
    QStringList failures;
    for (const PdfA3Attachment& attachment : inspection.attachments) {
        const QString name = names.claim(extractionFileName(text(attachment.name), written + 1));
        QString error;
        // A failure is noted and the loop goes on, so one unwritable file does not cost the
        // others.
        if (writeFileBytes(target.filePath(name), attachment.data, error))
            ++written;
        else
            failures.append(error);
    }
    // Shown for full and partial success alike; with 4 of 5 written the icon turns to a warning
    // and the fifth file's error is listed. All three values go in by one arg() call, so a "%1" in
    // the folder's name stays as it is.
    reportExtraction(
        this, failures.isEmpty() ? QMessageBox::Information : QMessageBox::Warning,
        QStringLiteral("Extraction Complete"),
        QStringLiteral("Extracted %1 of %2 embedded original(s) to:\n%3")
            .arg(QString::number(written), QString::number(inspection.attachments.size()),
                 QDir::toNativeSeparators(folder)),
        failures.join(QLatin1Char('\n')));
}

}  // namespace Tessivo
