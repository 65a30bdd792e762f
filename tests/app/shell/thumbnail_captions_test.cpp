/*
 * Fills a batch window with pages, changes their records directly and checks what the thumbnail
 * list then shows: caption text, tool tips, item backings, fit and icon pixels. Changing a record
 * does not by itself update the list, so the tests call the refresh functions for captions or
 * icons before they read an item. Two tests go by geometry and pixels instead of strings; they
 * also need the window shown and the list laid out first. A split before any later page makes
 * several documents, which changes the first page's caption and icon too.
 */
#include "tests/app/workspace/batch_fixture.h"
#include "tests/support/desktop/main_window_parts.h"

#include "app/shell/theme/app_theme_id.h"
#include "app/shell/translation/ui_language.h"
#include "tests/app/shell/screen_colours.h"

#include <QAction>
#include <QFontMetrics>
#include <QHash>
#include <QIcon>

#include <algorithm>
#include <string>

namespace {

using TessivoTest::Access;

class ThumbnailCaptions : public TessivoTest::BatchWindowTest {};

TEST_F(ThumbnailCaptions, ShowNumberNameDocumentStartAndState)
{
    addPages(5);
    auto& p = records();
    // Up to 18 characters a name is shown whole; this one is a character longer and is cut to its
    // first 16 and an ellipsis.
    p[0].sourceName = QStringLiteral("scan_0001_front.tif");  // 19 characters
    p[1].sourceName = QStringLiteral("scan_0001_back.tif");   // 18 characters
    p[1].redactionRects = {QRect(1, 1, 5, 5)};
    p[2].styleIndex = 2;
    p[3].splitBefore = true;
    p[3].redactionRects = {QRect(1, 1, 5, 5)};  // a start shows no state line
    p[4].splitBefore = true;
    // The outer spaces are dropped before the name is measured: the 20 characters left are cut to
    // "Quarterly St" and an ellipsis, 12 characters and the mark.
    p[4].customDocName = QStringLiteral("  Quarterly Statements  ");

    Access::refreshThumbnailCaptions(*window);
    // Page 1 has no split of its own, yet it is headed DOC #1 because later splits make several
    // documents. Page 5 would be the third, but its custom name takes the place of the number.
    const QString captions[] = {
        QStringLiteral("✂ DOC #1\n1 • scan_0001_front.…"),
        QStringLiteral("2 • scan_0001_back.tif\n[Redacted]"),
        QStringLiteral("3 • C\n[Receipt]"),
        QStringLiteral("✂ DOC #2\n4 • D"),
        QStringLiteral("✂ Quarterly St…\n5 • E"),
    };
    for (int i = 0; i < 5; ++i) EXPECT_EQ(list()->item(i)->text(), captions[i]) << i;
    // The backing goes with document starts: items 0 and 3 have it, while the redacted page at 1
    // has no brush at all.
    const QColor startBackground(13, 36, 62);
    EXPECT_EQ(list()->item(0)->background().color(), startBackground);
    EXPECT_EQ(list()->item(1)->background().style(), Qt::NoBrush);
    EXPECT_EQ(list()->item(3)->background().color(), startBackground);
}

// The state tags follow the interface language, also when it is switched with pages shown.
TEST_F(ThumbnailCaptions, StateTagsFollowTheInterfaceLanguage)
{
    addPages(2);
    records()[0].redactionRects = {QRect(1, 1, 5, 5)};
    records()[1].styleIndex = 1;
    Access::refreshThumbnailCaptions(*window);
    // Reads the items anew on each call and keeps what follows the first line break, which is the
    // tag without the number and name.
    const auto tags = [this] {
        return QStringList{list()->item(0)->text().section(QLatin1Char('\n'), 1),
                           list()->item(1)->text().section(QLatin1Char('\n'), 1)};
    };
    struct Row {
        Tessivo::UiLanguage language;
        QStringList tags;
    };
    for (const Row& row : {Row{Tessivo::UiLanguage::German, {"[Geschwärzt]", "[Sauber]"}},
                           Row{Tessivo::UiLanguage::French, {"[Caviardé]", "[Propre]"}},
                           Row{Tessivo::UiLanguage::English, {"[Redacted]", "[Clean]"}}}) {
        // No caption refresh follows, so the language switch itself has to rewrite the items
        // already shown.
        TessivoTest::chooseLanguage(*window, static_cast<int>(row.language));
        EXPECT_EQ(tags(), row.tags);
    }
    // Leaves the setting on Auto instead of on the language chosen last.
    Tessivo::setConfiguredLanguage(Tessivo::UiLanguage::Auto);
}

TEST_F(ThumbnailCaptions, ANamedFirstPageOfASingleDocumentShowsItsNameOnly)
{
    addPages(2);
    records()[0].customDocName = QStringLiteral("Contract");
    Access::refreshThumbnailCaptions(*window);
    // A custom name is enough for a heading on the first page, but with one document there is no
    // backing colour, unlike the starts in a batch of several.
    EXPECT_EQ(list()->item(0)->text(), QStringLiteral("✂ Contract\n1 • A"));
    EXPECT_EQ(list()->item(0)->background().style(), Qt::NoBrush);
}

TEST_F(ThumbnailCaptions, TooltipNamesSizeStyleDocumentAndSwap)
{
    addPages(3);
    auto& p = records();
    // If the tool tip were filled by chained arg() calls, a "%3" brought in by the name could be
    // taken for the place of a later value.
    p[1].sourceName = QStringLiteral("invoice %3.pdf");  // a placeholder-like name stays as is
    p[1].dpi = 600;
    p[1].styleIndex = 1;
    // Without a source name the tool tip says "Scanned Page" and the caption falls back to "Page
    // 3", with no bullet.
    p[2].sourceName.clear();
    p[2].splitBefore = true;
    // The tool tip keeps these spaces, hence "( Receipts )", while the caption trims them.
    p[2].customDocName = QStringLiteral(" Receipts ");
    p[2].resident = false;

    Access::refreshThumbnailCaptions(*window);
    // Page 2 belongs to document 1, as the split comes only before page 3. Its 600 DPI against the
    // 300 of page 3 shows that the value is read per page.
    EXPECT_EQ(list()->item(1)->toolTip(),
              QStringLiteral("Page 2 • invoice %3.pdf\n40×50 px @ 600 DPI • Style: Clean\n"
                             "Document #1"));
    EXPECT_EQ(list()->item(2)->toolTip(),
              QStringLiteral("Page 3 • Scanned Page\n40×50 px @ 300 DPI • Style: Crisp\n"
                             "Document #2 ( Receipts )\n"
                             "[Paged to Disk Swap — Instant Hydration]"));
    EXPECT_EQ(list()->item(2)->text(), QStringLiteral("✂ Receipts\nPage 3"));

    // Two removals leave page A alone, which also takes away the only split.
    records().removeLast();
    records().removeLast();
    Access::refreshThumbnailCaptions(*window);  // one page: no document line
    EXPECT_EQ(list()->item(0)->toolTip(),
              QStringLiteral("Page 1 • A\n40×50 px @ 300 DPI • Style: Crisp"));
}

TEST_F(ThumbnailCaptions, EveryLineFitsItsItemKeepingNumberAndName)
{
    addPages(4);
    auto& p = records();
    // Each name begins with its page number in two digits, so the check below can tell that number
    // and name belong together.
    const QString names[] = {QStringLiteral("01-letter.png"), QStringLiteral("02-blank.png"),
                             QStringLiteral("03-separator.png"), QStringLiteral("04-report.jpg")};
    for (int i = 0; i < 4; ++i) p[i].sourceName = names[i];
    p[2].redactionRects = {QRect(1, 1, 5, 5)};
    window->resize(1280, 720);
    window->show();
    Access::refreshThumbnailCaptions(*window);
    // Lays the items out now; otherwise visualItemRect could still answer with positions from
    // before the captions changed.
    list()->doItemsLayout();

    // Measured once the window is shown, because a font set by a style sheet reaches a widget when
    // it is polished.
    const QFontMetrics metrics(list()->font());
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const QListWidgetItem* item = list()->item(i);
        const QStringList lines = item->text().split(QLatin1Char('\n'));
        const QRect cell = list()->visualItemRect(item);
        // The item's padding and the style's text margins on both sides.
        for (const QString& line : lines)
            EXPECT_LE(metrics.horizontalAdvance(line), cell.width() - 14);
        // The icon and the caption share the cell's height, so page 3 with its tag has to fit two
        // line spacings under the icon where the other pages need one.
        EXPECT_LE(list()->iconSize().height() + lines.size() * metrics.lineSpacing(),
                  cell.height() - 8);
        ASSERT_FALSE(lines.isEmpty());
        // arg() replaces both places marked %1, so page 1 must start with "1 • 01" and page 3 with
        // "3 • 03".
        EXPECT_TRUE(lines[0].startsWith(QStringLiteral("%1 • 0%1").arg(i + 1)))
            << lines[0].toStdString();
        // An ending such as ".png" shows that the name was not cut; the longest here has 16
        // characters.
        EXPECT_EQ(lines[0].right(4), names[i].right(4));
    }
    EXPECT_EQ(list()->item(2)->text().section(QLatin1Char('\n'), 1), QStringLiteral("[Redacted]"));
}

// Where a rendered item shows its thumbnail (of one colour, `thumbnail`, perhaps under a
// document banner) and its caption, read from the pixels of `shot` within `item`.
struct RenderedItem {
    QRect icon;           // the thumbnail with the banner above it
    int coveredIcon = 0;  // pixels of the thumbnail below its banner in another colour
    QRect caption;        // everything else that is not the item's background
    QColor background;
    double contrast = 0;  // of the caption pixel farthest from the background
};

// Works in two passes. The first joins all pixels of the thumbnail's colour into one rectangle and
// counts the other colours, of which the most frequent is the background. The second sorts the
// pixels: a foreign colour inside that rectangle covers the thumbnail, and one outside it, its
// banner and the corners belongs to the caption. The thumbnail's colour must therefore not occur
// anywhere else in the item.
RenderedItem readItem(const QImage& shot, QRect item, const QColor& thumbnail)
{
    // The item's frame and rounded corners are no caption.
    item.adjust(2, 2, -2, -2);
    // True within the 6 by 6 pixel square at each of the four corners of the trimmed item.
    const auto corner = [&](int x, int y) {
        return (x < item.left() + 6 || x > item.right() - 6) &&
               (y < item.top() + 6 || y > item.bottom() - 6);
    };
    RenderedItem read;
    QHash<QRgb, int> counts;
    for (int y = item.top(); y <= item.bottom(); ++y)
        for (int x = item.left(); x <= item.right(); ++x) {
            if (shot.pixelColor(x, y) == thumbnail)
                read.icon |= QRect(x, y, 1, 1);
            else
                ++counts[shot.pixel(x, y)];
        }
    // Without a thumbnail the icon stays empty, and without other colours the caption does; the
    // caller asserts on both, so an early return cannot pass for a good item.
    if (read.icon.isEmpty() || counts.isEmpty()) return read;
    // A QHash iterator dereferences to its value, so max_element compares the counts and key()
    // then gives the colour.
    read.background = QColor(std::max_element(counts.cbegin(), counts.cend()).key());
    // Kept before the icon grows, so that the banner's own pixels are not counted as covering the
    // thumbnail.
    const QRect below = read.icon;
    // A banner hides the thumbnail's colour at the top, so the icon is extended up its middle
    // column until the background or the item's edge is met. Otherwise the banner would be read as
    // part of the caption.
    while (read.icon.top() > item.top() &&
           shot.pixelColor(read.icon.center().x(), read.icon.top() - 1) != read.background)
        read.icon.setTop(read.icon.top() - 1);
    for (int y = item.top(); y <= item.bottom(); ++y)
        for (int x = item.left(); x <= item.right(); ++x) {
            const QColor colour = shot.pixelColor(x, y);
            if (below.contains(x, y)) {
                read.coveredIcon += colour != thumbnail;
            } else if (!read.icon.contains(x, y) && !corner(x, y) && colour != read.background) {
                read.caption |= QRect(x, y, 1, 1);
                // Smoothed letter edges blend into the background, so the strongest pixel stands
                // for the text colour.
                read.contrast =
                    std::max(read.contrast, TessivoTest::contrast(colour, read.background));
            }
        }
    return read;
}

// Two-line captions grew upwards over the bottom of their thumbnails, and a document start's
// caption was dark on its dark backing in the Light theme.
TEST_F(ThumbnailCaptions, CaptionsSitBelowTheirThumbnailsAndReadWellInEveryTheme)
{
    addPages(3);
    const QColor thumbnail(0, 200, 0);  // a colour no theme draws
    QPixmap full(Tessivo::kThumbnailWidth, Tessivo::kThumbnailHeight);
    full.fill(thumbnail);
    for (Tessivo::BatchPage& page : records()) {
        // Both kinds of thumbnail get the same picture, so the result does not depend on which
        // kind the list is set to show.
        thumbnails().setOriginal(page.swapId, full);
        thumbnails().setBitonal(page.swapId, full);
        page.sourceName = QStringLiteral("03-separator.png");
    }
    records()[1].redactionRects = {QRect(1, 1, 5, 5)};
    // This split makes the first page a document start as well, so two of the three items carry a
    // banner and the redacted page is the one without.
    records()[2].splitBefore = true;
    // Unselected: a selected thumbnail is drawn tinted.
    const char* const rows[] = {"first page", "redacted page", "document start"};
    window->resize(1280, 720);
    window->show();

    // The themes' 11-pixel font, and a larger one as other platforms' fonts are.
    for (const int fontPixels : {0, 15}) {
        // For 0 the list's own sheet is emptied, which also removes the one set in the round
        // before and lets the theme's font through again.
        list()->setStyleSheet(
            fontPixels ? QStringLiteral("QListWidget { font-size: %1px; }").arg(fontPixels)
                       : QString());
        for (const Tessivo::AppThemeId theme :
             {Tessivo::AppThemeId::Dark, Tessivo::AppThemeId::Middle, Tessivo::AppThemeId::Light}) {
            // Called by name through the meta-object; the call returns false if no such slot takes
            // this argument, which ends the test instead of checking the old theme three times.
            ASSERT_TRUE(QMetaObject::invokeMethod(window.get(), "onThemeSelected",
                                                  Q_ARG(Tessivo::AppThemeId, theme)));
            Access::refreshAllThumbnailIcons(*window);
            Access::refreshThumbnailCaptions(*window);
            list()->clearSelection();
            list()->doItemsLayout();
            for (int i = 0; i < 3; ++i) {
                SCOPED_TRACE(std::string(rows[i]) + " in theme " +
                             std::to_string(static_cast<int>(theme)) + ", font " +
                             std::to_string(fontPixels));
                // Item rectangles are relative to the viewport and move when it scrolls, so
                // scrolling has to come before both the grab and the rectangle.
                list()->scrollToItem(list()->item(i));
                const QImage shot = list()->viewport()->grab().toImage();
                const QRect item = list()->visualItemRect(list()->item(i));
                // readItem does not check bounds, so an item partly out of view must stop the test
                // here.
                ASSERT_TRUE(shot.rect().contains(item));
                const RenderedItem read = readItem(shot, item, thumbnail);
                // A wrong width means the thumbnail was not found whole, and the checks that
                // follow would then say nothing useful.
                ASSERT_EQ(read.icon.width(), Tessivo::kThumbnailWidth);
                EXPECT_EQ(read.icon.height(), Tessivo::kThumbnailHeight);
                EXPECT_EQ(read.coveredIcon, 0) << "the caption is drawn over the thumbnail";
                ASSERT_FALSE(read.caption.isEmpty());
                EXPECT_FALSE(read.caption.intersects(read.icon));
                EXPECT_GT(read.caption.top(), read.icon.bottom());
                EXPECT_TRUE(item.contains(read.caption));
                EXPECT_GE(read.contrast, 4.5) << read.background.name().toStdString();
            }
        }
    }
}

// The colour at the top centre of an item's icon.
QColor topOfIcon(const QListWidgetItem* item)
{
    // Row 2 of the 40 by 50 icon lies inside the banner when there is one and on the page's
    // picture otherwise.
    const QImage image = item->icon().pixmap(QSize(40, 50)).toImage();
    return image.pixelColor(image.width() / 2, 2);
}

TEST_F(ThumbnailCaptions, IconsShowTheChosenThumbnailAndBannerDocumentStarts)
{
    addPages(3);
    records()[2].splitBefore = true;
    QAction* grey =
        TessivoTest::menuItem(*window, QStringLiteral("&View|Grayscale Document Thumbnails"));
    grey->setChecked(true);

    Access::refreshAllThumbnailIcons(*window);
    // The banner, rgba(2, 132, 199, 235), over the page's grey.
    for (const int i : {0, 2}) {
        // The pages' greys are 10, 30 and 50, so the two starts use 10 and 50. The banner weighs
        // 235 of 255 and the page the other 20: for page 1, green is (132 * 235 + 10 * 20) / 255 =
        // 122. The tolerance of 3 allows for rounding when the layers are blended.
        const int tone = 20 * i + 10;
        const QColor top = topOfIcon(list()->item(i));
        EXPECT_NEAR(top.red(), (2 * 235 + tone * 20) / 255, 3) << i;
        EXPECT_NEAR(top.green(), (132 * 235 + tone * 20) / 255, 3) << i;
        EXPECT_NEAR(top.blue(), (199 * 235 + tone * 20) / 255, 3) << i;
    }
    EXPECT_EQ(topOfIcon(list()->item(1)), QColor(30, 30, 30));  // B's grey original

    grey->setChecked(false);
    Access::refreshAllThumbnailIcons(*window);
    // With the grey option off, the same page shows its 1-bit thumbnail, which is white at this
    // point where the grey one had 30.
    EXPECT_EQ(topOfIcon(list()->item(1)), QColor(Qt::white));

    // Without a 1-bit thumbnail the grey one stands in; one document: no banner.
    records()[2].splitBefore = false;
    // A null pixmap takes the 1-bit thumbnail away while the grey option is still off, so the 10
    // read below can only come from the grey one.
    thumbnails().setBitonal(records()[0].swapId, QPixmap());
    Access::refreshAllThumbnailIcons(*window);
    EXPECT_EQ(topOfIcon(list()->item(0)), QColor(10, 10, 10));
}

}  // namespace
