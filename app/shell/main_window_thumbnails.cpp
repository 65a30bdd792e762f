// MainWindow's thumbnail strip: the icon of each page with its document banner, and the
// captions and tooltips that show page numbers, document starts and page state.

#include "app/shell/main_window.h"

#include "app/shell/batch_panel/batch_thumbnail_list.h"
#include "app/shell/translation/ui_text_translation.h"

#include <QAction>
#include <QFontMetrics>
#include <QPainter>
#include <QTimer>

#include <algorithm>

namespace Tessivo {

namespace {

const char* const kStyleTags[] = {"Crisp", "Clean", "Receipt"};
// Pixels between an item and its grid cell, and between the item's edges and its text (the
// list's item padding and the style's text margins, with room to spare).
constexpr int kCellMargin = 6;
constexpr int kCaptionInset = 20;

QString styleTag(int styleIndex)
{
    return QString::fromLatin1(kStyleTags[std::clamp(styleIndex, 0, 2)]);
}

QPixmap withDocumentBanner(const QPixmap& picture, int documentNumber)
{
    QPixmap marked = picture;
    QPainter painter(&marked);
    painter.setRenderHint(QPainter::Antialiasing);
    const int band = std::min(marked.height(), 18);
    painter.fillRect(QRect(0, 0, marked.width(), band), QColor(2, 132, 199, 235));
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(10);
    painter.setFont(font);
    painter.setPen(QColor(248, 250, 252));
    painter.drawText(QRect(QPoint(2, 0), QPoint(marked.width() - 3, band - 1)), Qt::AlignCenter,
                     QStringLiteral("✂ DOC #%1").arg(documentNumber));
    return marked;
}

// Long names would widen the one-column strip; the tooltip keeps the whole name.
QString shortened(const QString& text, int limit, int kept)
{
    return text.size() > limit ? text.left(kept) + QStringLiteral("…") : text;
}

// Every line of `caption` on one line of at most `width` pixels, elided in the middle so that
// the page number in front and the file type at the end stay.
QString fittedCaption(const QString& caption, const QFontMetrics& metrics, int width)
{
    QStringList lines = caption.split(QLatin1Char('\n'));
    for (QString& line : lines) line = metrics.elidedText(line, Qt::ElideMiddle, width);
    return lines.join(QLatin1Char('\n'));
}

}  // namespace

// The list icon of page `index`: its grey or 1-bit thumbnail ("Grayscale Document
// Thumbnails"), with a "✂ DOC #n" banner when it starts a document of a batch of
// several. `documentCount` below 0 and `documentNumber` below 1 are computed.
void MainWindow::updateThumbnailIcon(int index, int documents, int documentNumber)
{
    if (!thumbnailList || index < 0 || index >= batch->size() || index >= thumbnailList->count())
        return;
    const BatchPage& page = batch->page(index);
    const bool grey =
        !windowActions.grayscaleThumbnails || windowActions.grayscaleThumbnails->isChecked();
    const PageThumbnails& thumbnails = batch->thumbnails();
    const QPixmap original = thumbnails.original(page.swapId);
    const QPixmap bitonal = thumbnails.bitonal(page.swapId);
    QPixmap picture = grey ? original : bitonal;
    if (picture.isNull()) picture = grey ? bitonal : original;
    if (picture.isNull()) return;

    if (documents < 0) documents = batch->documentCount();
    QListWidgetItem* item = thumbnailList->item(index);
    if (documents < 2 || (index != 0 && !page.splitBefore)) {
        item->setIcon(QIcon(picture));
        return;
    }
    if (documentNumber <= 0) {
        documentNumber = 1;
        for (int row = 1; row <= index; ++row)
            if (batch->page(row).splitBefore) ++documentNumber;
    }
    item->setIcon(QIcon(withDocumentBanner(picture, documentNumber)));
}

void MainWindow::refreshAllThumbnailIcons()
{
    if (batch->isEmpty() || !thumbnailList) return;
    const int documents = batch->documentCount();
    int number = 1;
    for (int i = 0; i < thumbnailList->count() && i < batch->size(); ++i) {
        if (i > 0 && batch->page(i).splitBefore) ++number;
        updateThumbnailIcon(i, documents, number);
    }
}

// Rewrites every item's caption, background and tooltip (page number, name, document
// start, state), marks the batch unsaved and restarts the autosave timer.
void MainWindow::refreshThumbnailCaptions()
{
    writeThumbnailCaptions();
    batch->markChanged();
}

// The captions, backgrounds and tooltips of refreshThumbnailCaptions alone, in the current
// language; the batch stays as it is.
void MainWindow::writeThumbnailCaptions()
{
    if (thumbnailList) {
        // Note (1): every item takes the whole grid cell and every caption line fits its
        // width. The list sizes all items like the first one, so a second caption line
        // below a one-line first caption pushed the top line (number and name) out of
        // sight, and a name wrapped at its hyphen showed only its second half.
        thumbnailList->ensurePolished();
        const QSize cell = thumbnailList->gridSize() - QSize(kCellMargin, kCellMargin);
        const QFontMetrics metrics(thumbnailList->font());
        const int documents = batch->documentCount();
        int number = 1;
        for (int i = 0; i < batch->size() && i < thumbnailList->count(); ++i) {
            const BatchPage& page = batch->page(i);
            if (i > 0 && page.splitBefore) ++number;

            const QString name = shortened(page.sourceName, 18, 16);
            QString caption = name.isEmpty()
                                  ? QStringLiteral("Page %1").arg(i + 1)
                                  : QStringLiteral("%1 • %2").arg(QString::number(i + 1), name);
            const QString docName = page.customDocName.trimmed();
            const bool startsDocument = documents >= 2 && (i == 0 || page.splitBefore);
            if (startsDocument || (i == 0 && !docName.isEmpty())) {
                const QString label = docName.isEmpty() ? QStringLiteral("DOC #%1").arg(number)
                                                        : shortened(docName, 14, 12);
                caption = QStringLiteral("✂ %1\n%2").arg(label, caption);
            } else if (!page.redactionRects.isEmpty()) {
                // Item views are not translated by the widget passes.
                caption += QStringLiteral("\n") + translateUiText(QStringLiteral("[Redacted]"));
            } else if (page.styleIndex == 1 || page.styleIndex == 2) {
                caption += QStringLiteral("\n[%1]").arg(translateUiText(styleTag(page.styleIndex)));
            }

            QListWidgetItem* item = thumbnailList->item(i);
            item->setSizeHint(cell);
            item->setText(fittedCaption(caption, metrics, cell.width() - kCaptionInset));
            item->setBackground(startsDocument ? QBrush(QColor(13, 36, 62)) : QBrush());

            // One arg() call: a name holding "%3" must not take the next value.
            QString toolTip =
                QStringLiteral("Page %1 • %2\n%3×%4 px @ %5 DPI • Style: %6")
                    .arg(QString::number(i + 1),
                         page.sourceName.isEmpty() ? QStringLiteral("Scanned Page")
                                                   : page.sourceName,
                         QString::number(page.pageWidth), QString::number(page.pageHeight),
                         QString::number(page.dpi), styleTag(page.styleIndex));
            if (batch->size() > 1) {
                toolTip += QStringLiteral("\nDocument #%1%2")
                               .arg(QString::number(number),
                                    page.customDocName.isEmpty()
                                        ? QString()
                                        : QStringLiteral(" (%1)").arg(page.customDocName));
            }
            if (!page.resident)
                toolTip += QStringLiteral("\n[Paged to Disk Swap — Instant Hydration]");
            item->setToolTip(toolTip);
        }
    }
}

}  // namespace Tessivo
