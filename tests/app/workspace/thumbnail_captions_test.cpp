#include "tests/app/workspace/batch_fixture.h"

#include <QAction>
#include <QFontMetrics>
#include <QIcon>

namespace {

using TessivoTest::Access;

class ThumbnailCaptions : public TessivoTest::BatchWindowTest {};

TEST_F(ThumbnailCaptions, ShowNumberNameDocumentStartAndState)
{
    addPages(5);
    auto& p = pages();
    p[0].sourceName = QStringLiteral("scan_0001_front.tif");  // 19 characters
    p[1].sourceName = QStringLiteral("scan_0001_back.tif");   // 18 characters
    p[1].redactionRects = {QRect(1, 1, 5, 5)};
    p[2].styleIndex = 2;
    p[3].splitBefore = true;
    p[3].redactionRects = {QRect(1, 1, 5, 5)};  // a start shows no state line
    p[4].splitBefore = true;
    p[4].customDocName = QStringLiteral("  Quarterly Statements  ");

    Access::refreshThumbnailCaptions(*window);
    const QString captions[] = {
        QStringLiteral("✂ DOC #1\n1 • scan_0001_front.…"),
        QStringLiteral("2 • scan_0001_back.tif\n[Redacted]"),
        QStringLiteral("3 • C\n[Receipt]"),
        QStringLiteral("✂ DOC #2\n4 • D"),
        QStringLiteral("✂ Quarterly St…\n5 • E"),
    };
    for (int i = 0; i < 5; ++i) EXPECT_EQ(list()->item(i)->text(), captions[i]) << i;
    const QColor startBackground(13, 36, 62);
    EXPECT_EQ(list()->item(0)->background().color(), startBackground);
    EXPECT_EQ(list()->item(1)->background().style(), Qt::NoBrush);
    EXPECT_EQ(list()->item(3)->background().color(), startBackground);
}

TEST_F(ThumbnailCaptions, ANamedFirstPageOfASingleDocumentShowsItsNameOnly)
{
    addPages(2);
    pages()[0].customDocName = QStringLiteral("Contract");
    Access::refreshThumbnailCaptions(*window);
    EXPECT_EQ(list()->item(0)->text(), QStringLiteral("✂ Contract\n1 • A"));
    EXPECT_EQ(list()->item(0)->background().style(), Qt::NoBrush);
}

TEST_F(ThumbnailCaptions, TooltipNamesSizeStyleDocumentAndSwap)
{
    addPages(3);
    auto& p = pages();
    p[1].sourceName = QStringLiteral("invoice %3.pdf");  // a placeholder-like name stays as is
    p[1].dpi = 600;
    p[1].styleIndex = 1;
    p[2].sourceName.clear();
    p[2].splitBefore = true;
    p[2].customDocName = QStringLiteral(" Receipts ");
    p[2].resident = false;

    Access::refreshThumbnailCaptions(*window);
    EXPECT_EQ(list()->item(1)->toolTip(),
              QStringLiteral("Page 2 • invoice %3.pdf\n40×50 px @ 600 DPI • Style: Clean\n"
                             "Document #1"));
    EXPECT_EQ(list()->item(2)->toolTip(),
              QStringLiteral("Page 3 • Scanned Page\n40×50 px @ 300 DPI • Style: Crisp\n"
                             "Document #2 ( Receipts )\n"
                             "[Paged to Disk Swap — Instant Hydration]"));
    EXPECT_EQ(list()->item(2)->text(), QStringLiteral("✂ Receipts\nPage 3"));

    pages().removeLast();
    pages().removeLast();
    Access::refreshThumbnailCaptions(*window);  // one page: no document line
    EXPECT_EQ(list()->item(0)->toolTip(),
              QStringLiteral("Page 1 • A\n40×50 px @ 300 DPI • Style: Crisp"));
}

TEST_F(ThumbnailCaptions, EveryLineFitsItsItemKeepingNumberAndName)
{
    addPages(4);
    auto& p = pages();
    const QString names[] = {QStringLiteral("01-letter.png"), QStringLiteral("02-blank.png"),
                             QStringLiteral("03-separator.png"), QStringLiteral("04-report.jpg")};
    for (int i = 0; i < 4; ++i) p[i].sourceName = names[i];
    p[2].redactionRects = {QRect(1, 1, 5, 5)};
    window->resize(1280, 720);
    window->show();
    Access::refreshThumbnailCaptions(*window);
    list()->doItemsLayout();

    const QFontMetrics metrics(list()->font());
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const QListWidgetItem* item = list()->item(i);
        const QStringList lines = item->text().split(QLatin1Char('\n'));
        const QRect cell = list()->visualItemRect(item);
        // The item's padding and the style's text margins on both sides.
        for (const QString& line : lines)
            EXPECT_LE(metrics.horizontalAdvance(line), cell.width() - 14);
        EXPECT_LE(list()->iconSize().height() + lines.size() * metrics.lineSpacing(),
                  cell.height() - 8);
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_TRUE(lines[0].startsWith(QStringLiteral("%1 • 0%1").arg(i + 1)))
            << lines[0].toStdString();
        EXPECT_EQ(lines[0].right(4), names[i].right(4));
    }
    EXPECT_EQ(list()->item(2)->text().section(QLatin1Char('\n'), 1), QStringLiteral("[Redacted]"));
}

// The colour at the top centre of an item's icon.
QColor topOfIcon(const QListWidgetItem* item)
{
    const QImage image = item->icon().pixmap(QSize(40, 50)).toImage();
    return image.pixelColor(image.width() / 2, 2);
}

TEST_F(ThumbnailCaptions, IconsShowTheChosenThumbnailAndBannerDocumentStarts)
{
    addPages(3);
    pages()[2].splitBefore = true;
    auto* grey = new QAction(window.get());
    grey->setCheckable(true);
    grey->setChecked(true);
    Access::grayscaleThumbnailsAction(*window) = grey;

    Access::refreshAllThumbnailIcons(*window);
    // The banner, rgba(2, 132, 199, 235), over the page's grey.
    for (const int i : {0, 2}) {
        const int tone = 20 * i + 10;
        const QColor top = topOfIcon(list()->item(i));
        EXPECT_NEAR(top.red(), (2 * 235 + tone * 20) / 255, 3) << i;
        EXPECT_NEAR(top.green(), (132 * 235 + tone * 20) / 255, 3) << i;
        EXPECT_NEAR(top.blue(), (199 * 235 + tone * 20) / 255, 3) << i;
    }
    EXPECT_EQ(topOfIcon(list()->item(1)), QColor(30, 30, 30));  // B's grey original

    grey->setChecked(false);
    Access::refreshAllThumbnailIcons(*window);
    EXPECT_EQ(topOfIcon(list()->item(1)), QColor(Qt::white));

    // Without a 1-bit thumbnail the grey one stands in; one document: no banner.
    pages()[2].splitBefore = false;
    pages()[0].bitonalThumbnail = QPixmap();
    Access::refreshAllThumbnailIcons(*window);
    EXPECT_EQ(topOfIcon(list()->item(0)), QColor(10, 10, 10));
}

}  // namespace
