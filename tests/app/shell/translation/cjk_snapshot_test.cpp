// The program run as a child process in Japanese and in Chinese: its "--ui-snapshot" must
// draw the translated dock title with real glyphs. A missing CJK font shows as nothing or
// as a row of identical "missing glyph" boxes, whose ink columns repeat a few shapes, while
// the columns of real glyphs (which may touch each other) mostly differ.
#include "app/desktop/desktop_window.h"
#include "app/shell/settings_stores.h"
#include "tests/app/shell/translation/language_test.h"
#include "tests/support/desktop/desktop_program.h"
#include "tests/support/desktop/main_window_parts.h"
#include "tests/support/desktop/main_window_test_access.h"
#include "tests/support/test_environment.h"

#include <QDockWidget>
#include <QImage>
#include <QMap>
#include <QSet>

#include <cstdlib>

namespace {

// The batch dock's title bar in window coordinates, from a window built here the way the
// program builds its own.
QRect dockTitleRect()
{
    Tessivo::DesktopWindow window;
    window.show();
    QDockWidget* dock = TessivoTest::windowPart<QDockWidget>(window, "batchDock");
    const QRect dockRect(dock->mapTo(&window, QPoint(0, 0)), dock->size());
    const int titleHeight = dock->widget()->geometry().top();
    return QRect(dockRect.topLeft(), QSize(dockRect.width(), titleHeight));
}

// The ink columns of `area` of `image`, each as its mask; ink is any pixel whose grey level
// is far from the area's most common one (the title bar's background).
QList<QByteArray> inkColumns(const QImage& image, const QRect& area)
{
    QMap<int, int> histogram;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) ++histogram[qGray(image.pixel(x, y))];
    int background = 0;
    for (auto it = histogram.cbegin(); it != histogram.cend(); ++it)
        if (it.value() > histogram.value(background)) background = it.key();

    QList<QByteArray> columns;
    for (int x = area.left(); x <= area.right(); ++x) {
        QByteArray column;
        bool ink = false;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            const bool dark = std::abs(qGray(image.pixel(x, y)) - background) > 40;
            column.append(dark ? '1' : '0');
            ink = ink || dark;
        }
        if (ink) columns.append(column);
    }
    return columns;
}

class CjkSnapshot : public TessivoTest::LanguageTest {};

TEST_F(CjkSnapshot, JapaneseAndChineseTitlesAreDrawnWithGlyphs)
{
    const QRect title = dockTitleRect();
    ASSERT_GT(title.height(), 8);
    for (const char* code : {"ja", "zh"}) {
        SCOPED_TRACE(code);
        {
            Tessivo::ProgramSettings settings;
            settings.setValue(QStringLiteral("UI/Language"), QString::fromLatin1(code).toUpper());
        }
        const std::string png =
            (TessivoTest::test_root() / "tmp" / (std::string(code) + ".png")).string();
        const TessivoTest::CommandResult result =
            TessivoTest::run_desktop_program({"--ui-snapshot", png});
        ASSERT_EQ(result.exit_code, 0) << result.errors;

        const QImage image(QString::fromStdString(png));
        ASSERT_FALSE(image.isNull());
        ASSERT_TRUE(image.rect().contains(title));
        const QList<QByteArray> columns = inkColumns(image, title);
        const QSet<QByteArray> shapes(columns.cbegin(), columns.cend());
        EXPECT_GE(columns.size(), 8) << "too little ink in the dock title";
        EXPECT_GT(shapes.size() * 2, columns.size())
            << "the title's glyphs all look alike: missing-glyph boxes";
    }
}

}  // namespace
