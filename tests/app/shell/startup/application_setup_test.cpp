/*
 * Checks the state prepareApplication leaves on the shared QApplication: names and version, icon,
 * style, palette, font, and the translator and event filter it installs. The first two tests only
 * read what the harness has already set up, while the last one calls the function again.
 */
#include "app/shell/startup/application_setup.h"

#include "app/shell/translation/auto_translate_event_filter.h"
#include "app/shell/translation/qt_standard_translator.h"
#include "tests/support/desktop/desktop_test.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QIcon>
#include <QPalette>
#include <QStyle>

namespace {

class ApplicationSetup : public TessivoTest::DesktopTest {};

// The harness prepares its application exactly as the program does; check what that left.
TEST_F(ApplicationSetup, GivesTheProgramItsIdentityStyleAndDarkPalette)
{
    EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("Tessivo Razizizode"));
    EXPECT_EQ(QCoreApplication::organizationName(), QStringLiteral("Orvane Labs"));
    EXPECT_FALSE(QCoreApplication::organizationDomain().isEmpty());
    EXPECT_EQ(QCoreApplication::applicationVersion(), QStringLiteral("7.9.0"));
    const QIcon icon = QApplication::windowIcon();
    ASSERT_FALSE(icon.isNull()) << "the resource :/icons/app_icon.png is missing";
    // An icon can be non-null and still fail to render, so a 32 pixel image is actually produced.
    EXPECT_FALSE(icon.pixmap(32).toImage().isNull());
    EXPECT_EQ(QApplication::style()->name(), QStringLiteral("fusion"));

    struct Row {
        QPalette::ColorRole role;
        QColor colour;
    };
    const Row rows[] = {
        {QPalette::Window, {15, 23, 42}},        {QPalette::WindowText, {241, 245, 249}},
        {QPalette::Base, {9, 13, 22}},           {QPalette::AlternateBase, {15, 23, 42}},
        {QPalette::ToolTipBase, {15, 23, 42}},   {QPalette::ToolTipText, {241, 245, 249}},
        {QPalette::Text, {241, 245, 249}},       {QPalette::Button, {30, 41, 59}},
        {QPalette::ButtonText, {241, 245, 249}}, {QPalette::BrightText, Qt::red},
        {QPalette::Link, {6, 182, 212}},         {QPalette::Highlight, {2, 132, 199}},
        {QPalette::HighlightedText, Qt::white},
    };
    const QPalette palette = QApplication::palette();
    // Only the Active colour group is compared; the streamed role tells which row failed.
    for (const Row& row : rows)
        EXPECT_EQ(palette.color(QPalette::Active, row.role), row.colour) << row.role;
}

TEST_F(ApplicationSetup, OffscreenFontNamesSegoeUiFirstAndFallsBackToRegisteredFonts)
{
    const QFont font = QApplication::font();
    ASSERT_FALSE(font.families().isEmpty());
    // This is the family asked for, which need not be installed; QFontInfo below reports the one
    // really used.
    EXPECT_EQ(font.families().first(), QStringLiteral("Segoe UI"));
    EXPECT_EQ(font.pointSize(), 9);
    EXPECT_FALSE(font.italic());
    EXPECT_EQ(font.weight(), QFont::Normal);
    // The fallback families must be known to the font database, or text could be drawn in some
    // other font.
    const QStringList families = QFontDatabase::families();
    EXPECT_TRUE(families.contains(QStringLiteral("Liberation Sans")));
    EXPECT_TRUE(families.contains(QStringLiteral("DejaVu Sans")));
    // What text is drawn with when the first family is not installed.
    const QString used = QFontInfo(font).family();
    EXPECT_TRUE(used == QStringLiteral("Segoe UI") || used == QStringLiteral("Liberation Sans"))
        << used.toStdString();
}

TEST_F(ApplicationSetup, InstallsOneTranslatorAndOneEventFilterHoweverOftenItRuns)
{
    QApplication* app = qApp;
    // Two further runs on an application that is already prepared must add nothing.
    Tessivo::prepareApplication(*app);
    Tessivo::prepareApplication(*app);
    // findChildren sees only objects owned by the application, so this checks their parent as well
    // as their number.
    EXPECT_EQ(app->findChildren<Tessivo::QtStandardTranslator*>().size(), 1);
    EXPECT_EQ(app->findChildren<Tessivo::AutoTranslateEventFilter*>().size(), 1);
}

}  // namespace
