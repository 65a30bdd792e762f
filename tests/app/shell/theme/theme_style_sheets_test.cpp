/*
 * Shows real widgets under the main window and dialog style sheets and compares single pixels of
 * the result with the theme's palette, once per value that eachTheme() yields. Each test applies a
 * sheet, shows the window, waits until it is exposed, grabs an image and samples points picked to
 * miss text and corners. The first two tests also keep a Qt message handler installed meanwhile;
 * what it collects lands in one static list, which they empty at the start and expect to be empty
 * at the end. The last test has no exact colour to compare and counts contrasting pixels inside
 * the spin box buttons instead.
 */
#include "app/shell/theme/theme_style_sheets.h"

#include "app/shell/theme/theme_palette.h"
#include "tests/app/shell/each_theme.h"
#include "tests/support/desktop/desktop_test.h"

#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTest>
#include <QVBoxLayout>

#include <cstdlib>
#include <utility>

namespace {

using Tessivo::AppThemeId;
using Tessivo::ThemePalette;

// Qt reports a style sheet it cannot read as a warning and then ignores its rules; collect
// those warnings.
class StyleSheetWarnings {
public:
    // The handler found here is put back by the destructor, so objects of this class must end in
    // the reverse order of their creation.
    StyleSheetWarnings() { previous = qInstallMessageHandler(&StyleSheetWarnings::collect); }
    ~StyleSheetWarnings() { qInstallMessageHandler(previous); }
    // Qt takes a plain function as handler, which has no object to write to, so the list is
    // static. It outlives the object and carries over to the next test unless that test clears it.
    static QStringList& messages()
    {
        static QStringList list;
        return list;
    }

private:
    static void collect(QtMsgType type, const QMessageLogContext&, const QString& message)
    {
        // Messages that fail this test are dropped, not passed on to the previous handler, so
        // other Qt output is silent while the object lives.
        if (type != QtDebugMsg && message.contains(QLatin1String("style"), Qt::CaseInsensitive))
            messages().append(message);
    }
    QtMessageHandler previous = nullptr;
};

// The colour name of the rendered pixel at `point` of `widget`, in `image` of `window`.
QString colourAt(const QImage& image, const QWidget* window, const QWidget* widget, QPoint point)
{
    // The widget must be a descendant of the window for mapTo, and the image must have one pixel
    // per widget unit for the point to match. name() yields lower-case "#rrggbb" without alpha,
    // the form the palette strings have to take.
    return image.pixelColor(widget->mapTo(window, point)).name();
}

class ThemeStyleSheets : public TessivoTest::DesktopTest,
                         public testing::WithParamInterface<AppThemeId> {};

TEST_P(ThemeStyleSheets, MainWindowSheetColoursChromeListsAndButtons)
{
    const ThemePalette p = Tessivo::themePalette(GetParam());
    StyleSheetWarnings::messages().clear();
    // Declared ahead of the window, so it is destroyed after it and hears warnings from the
    // window's whole life.
    StyleSheetWarnings warnings;

    QMainWindow window;
    const QString sheet = Tessivo::mainWindowStyleSheet(GetParam());
    EXPECT_FALSE(sheet.contains(QLatin1Char('%'))) << "a placeholder was left unfilled";
    window.setStyleSheet(sheet);
    window.menuBar()->addMenu(QStringLiteral("File"));
    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    auto* list = new QListWidget;
    list->setFixedHeight(120);
    auto* button = new QPushButton(QStringLiteral("Go"));
    button->setFixedSize(120, 40);
    layout->addWidget(list);
    layout->addWidget(button);
    // The stretch takes the height left under the fixed-size list and button, so a point 20 pixels
    // above the bottom hits the bare central widget.
    layout->addStretch(1);
    window.setCentralWidget(central);
    window.statusBar()->showMessage(QStringLiteral("Ready"));
    window.resize(600, 420);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QImage image = window.grab().toImage();

    const QWidget* bar = window.menuBar();
    // The only menu sits at the left end, so 20 pixels from the right end there is nothing but the
    // bar.
    EXPECT_EQ(colourAt(image, &window, bar, {bar->width() - 20, bar->height() / 2}),
              p.chromeBackground);
    const QWidget* status = window.statusBar();
    EXPECT_EQ(colourAt(image, &window, status, {status->width() / 2, status->height() / 2}),
              p.chromeBackground);
    EXPECT_EQ(colourAt(image, &window, central, {central->width() / 2, central->height() - 20}),
              p.windowBackground);
    // The list has no items, so its middle shows the plain background.
    EXPECT_EQ(colourAt(image, &window, list, {list->width() / 2, list->height() / 2}),
              Tessivo::deepBackground(p));
    // Column 0 is the border itself; half the height keeps clear of the corners.
    EXPECT_EQ(colourAt(image, &window, list, {0, list->height() / 2}), Tessivo::frameBorder(p));
    // Four pixels in is past the border and still well before the short text centred in a button
    // 120 pixels wide.
    EXPECT_EQ(colourAt(image, &window, button, {4, button->height() / 2}), p.controlBackground);
    // Asked last, since Qt may read a sheet only when the widgets are first polished or drawn.
    EXPECT_TRUE(StyleSheetWarnings::messages().isEmpty())
        << StyleSheetWarnings::messages().join(QLatin1Char('\n')).toStdString();
}

TEST_P(ThemeStyleSheets, DialogSheetColoursBackgroundGroupsInputsAndPrimaryButtons)
{
    const ThemePalette p = Tessivo::themePalette(GetParam());
    StyleSheetWarnings::messages().clear();
    StyleSheetWarnings warnings;

    QDialog dialog;
    const QString sheet = Tessivo::dialogStyleSheet(GetParam());
    EXPECT_FALSE(sheet.contains(QLatin1Char('%'))) << "a placeholder was left unfilled";
    dialog.setStyleSheet(sheet);
    auto* layout = new QVBoxLayout(&dialog);
    auto* group = new QGroupBox(QStringLiteral("Options"));
    // The fixed height leaves room around the label, so the point 12 pixels in from the lower
    // right corner shows the group's own background.
    group->setFixedHeight(110);
    (new QVBoxLayout(group))->addWidget(new QLabel(QStringLiteral("Label")));
    auto* edit = new QLineEdit;
    auto* button = new QPushButton(QStringLiteral("Close"));
    auto* primary = new QPushButton(QStringLiteral("Export"));
    // Apart from its text, the object name is all that sets this button apart from the one above,
    // so it is what must bring the primaryButton colour.
    primary->setObjectName(QStringLiteral("primaryActionBtn"));
    // The casts give the braced list a single element type; with four different pointer types the
    // loop would not compile.
    for (QWidget* w : {static_cast<QWidget*>(group), static_cast<QWidget*>(edit),
                       static_cast<QWidget*>(button), static_cast<QWidget*>(primary)})
        layout->addWidget(w);
    layout->addStretch(1);
    dialog.resize(420, 420);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const QImage image = dialog.grab().toImage();

    EXPECT_EQ(colourAt(image, &dialog, &dialog, {dialog.width() / 2, dialog.height() - 10}),
              Tessivo::deepBackground(p));
    EXPECT_EQ(colourAt(image, &dialog, group, {group->width() - 12, group->height() - 12}),
              p.panelBackground);
    EXPECT_EQ(colourAt(image, &dialog, group, {0, group->height() / 2}), Tessivo::frameBorder(p));
    // The field is empty and its cursor stands at the left, so the right end shows plain
    // background.
    EXPECT_EQ(colourAt(image, &dialog, edit, {edit->width() - 6, edit->height() / 2}),
              p.controlBackground);
    EXPECT_EQ(colourAt(image, &dialog, button, {5, button->height() / 2}), p.controlBackground);
    EXPECT_EQ(colourAt(image, &dialog, primary, {5, primary->height() / 2}), p.primaryButton);
    EXPECT_TRUE(StyleSheetWarnings::messages().isEmpty())
        << StyleSheetWarnings::messages().join(QLatin1Char('\n')).toStdString();
}

// The input padding of the dialog sheet once left a spin box's buttons so little room that
// Qt drew them without arrows.
TEST_P(ThemeStyleSheets, DialogSpinBoxButtonsShowTheirArrows)
{
    QDialog dialog;
    dialog.setStyleSheet(Tessivo::dialogStyleSheet(GetParam()));
    auto* spin = new QSpinBox;
    spin->setRange(1, 999);
    // A value strictly inside the range keeps both steps possible, so neither arrow is drawn as
    // disabled.
    spin->setValue(5);
    (new QVBoxLayout(&dialog))->addWidget(spin);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const QImage image = spin->grab().toImage();
    // Taken left of the digit, this is the reference colour that the pixels of both buttons are
    // measured against.
    const QColor field = image.pixelColor(3, image.height() / 2);

    // The spin box's own initStyleOption is protected, so the option is filled by hand. It has to
    // describe the box as it is drawn, or the style would return button rectangles that do not
    // match the image.
    QStyleOptionSpinBox option;
    option.initFrom(spin);
    option.subControls = QStyle::SC_All;
    option.frame = true;
    option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    for (const auto& [button, name] :
         {std::pair{QStyle::SC_SpinBoxUp, "up"}, std::pair{QStyle::SC_SpinBoxDown, "down"}}) {
        // An arrow is ink inside the button, off its bevelled edges.
        const QRect inside = spin->style()
                                 ->subControlRect(QStyle::CC_SpinBox, &option, button, spin)
                                 .adjusted(3, 3, -3, -3);
        // A button 6 pixels or less in width or height has nothing left after the 3-pixel trim on
        // both sides; the loops then do not run and the count of 0 fails the check.
        int ink = 0;
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // The absolute difference counts light arrows on a dark field as well as dark ones
                // on a light field: greys of 200 and 40 differ by 160 and are ink, while 70 and 40
                // differ by 30 and are not.
                if (std::abs(qGray(c.rgb()) - qGray(field.rgb())) > 60) ++ink;
            }
        EXPECT_GE(ink, 4) << name << " button " << inside.width() << "x" << inside.height();
    }
}

INSTANTIATE_TEST_SUITE_P(EachTheme, ThemeStyleSheets, TessivoTest::eachTheme(),
                         TessivoTest::themeName);

}  // namespace
