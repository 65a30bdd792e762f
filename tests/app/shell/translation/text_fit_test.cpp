// Every text of the desktop program fits its widget and shows its ampersands, in every
// language: the main window at 1280 x 720 holding a batch, then every dialog that a command
// of the window opens (each command runs once; each dialog it opens is shown in every
// language). Sizes come from the widgets' own font metrics and size hints, so the tests
// need no screenshots and stay fast.
#include "app/desktop/desktop_window.h"
#include "app/shell/inspector/page_inspector.h"
#include "app/shell/translation/ui_language.h"
#include "app/shell/translation/widget_retranslation.h"
#include "tests/app/shell/translation/language_test.h"
#include "tests/app/workspace/batch_fixture.h"
#include "tests/support/desktop/main_window_parts.h"
#include "tests/support/desktop/page_inspector_test_access.h"
#include "tests/support/desktop/silent_prompts.h"

#include <QAbstractPrintDialog>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDockWidget>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabWidget>
#include <QToolButton>

#include <functional>

namespace {

using Panel = Tessivo::PageInspectorTestAccess;

using Tessivo::UiLanguage;
using TessivoTest::Access;
using TessivoTest::everyLanguage;

QString describe(const QWidget* widget, const QString& text)
{
    QString name = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty()) name += QLatin1Char('#') + widget->objectName();
    return QStringLiteral("%1 \"%2\"").arg(name, text);
}

// What a widget that reads "&" as a mnemonic shows: single "&" marks dropped, "&&" as "&".
QString withoutMnemonics(const QString& text)
{
    QString shown;
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&') && i + 1 < text.size()) ++i;
        shown.append(text.at(i));
    }
    return shown;
}

// The widget's text as it reaches the screen, and whether "&" is read as a mnemonic there.
struct ShownText {
    QString text;
    bool mnemonics = false;
};

ShownText shownText(const QWidget* widget)
{
    if (auto* label = qobject_cast<const QLabel*>(widget))
        return {label->textFormat() == Qt::RichText ||
                        (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()))
                    ? QString()
                    : label->text(),
                label->buddy() != nullptr};
    if (auto* toolButton = qobject_cast<const QToolButton*>(widget)) {
        if (toolButton->toolButtonStyle() == Qt::ToolButtonIconOnly && !toolButton->icon().isNull())
            return {};
        return {toolButton->text(), true};
    }
    if (auto* button = qobject_cast<const QAbstractButton*>(widget)) return {button->text(), true};
    if (auto* group = qobject_cast<const QGroupBox*>(widget)) return {group->title(), true};
    if (auto* combo = qobject_cast<const QComboBox*>(widget))
        return {combo->isEditable() ? QString() : combo->currentText(), false};
    if (auto* dock = qobject_cast<const QDockWidget*>(widget)) return {dock->windowTitle(), false};
    return {};
}

// The width and height the widget's text needs, or an empty size when it sets no limit.
QSize neededSize(QWidget* widget, const QString& text)
{
    const QFontMetrics metrics(widget->font());
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        if (label->wordWrap()) return QSize(0, label->heightForWidth(label->width()));
        return label->sizeHint();
    }
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = false;
        option.currentText = text;
        const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                           QStyle::SC_ComboBoxEditField, combo);
        const int icon =
            combo->itemIcon(combo->currentIndex()).isNull() ? 0 : combo->iconSize().width() + 4;
        return QSize(combo->width() - field.width() + metrics.horizontalAdvance(text) + icon, 0);
    }
    if (auto* dock = qobject_cast<QDockWidget*>(widget)) {
        // Qt's own title bar holds one line of the dock font's height, while glyphs from a
        // fallback font (Japanese, Chinese) need a taller line; a title bar of the program's
        // own shows the title in its label.
        const QWidget* bar = dock->titleBarWidget();
        const QLabel* title = bar ? bar->findChild<QLabel*>() : nullptr;
        const QSize line = title ? title->size() : QSize(0, metrics.height());
        const QSize shown = metrics.size(Qt::TextSingleLine, text);
        return QSize(title ? shown.width() + dock->width() - line.width() : 0,
                     shown.height() + dock->height() - line.height());
    }
    if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        const int check = group->isCheckable() ? 20 : 0;
        return QSize(metrics.horizontalAdvance(withoutMnemonics(text)) + check + 8, 0);
    }
    if (auto* button = qobject_cast<QPushButton*>(widget)) {
        // Fusion gives every push button with text at least 80 pixels, needed or not.
        const QSize hint = button->sizeHint();
        return hint.width() <= 80 ? QSize() : QSize(hint.width(), 0);
    }
    return QSize(widget->sizeHint().width(), 0);
}

// The part of `widget` that its ancestors let show, in its own coordinates. Inside a scroll
// area, nothing clips in a direction the area can scroll.
QRect visiblePart(const QWidget* widget)
{
    constexpr int kFar = 100000;
    QRect visible = widget->rect();
    bool scrollsAcross = false;
    bool scrollsDown = false;
    for (const QWidget* child = widget; !child->isWindow(); child = child->parentWidget()) {
        const QWidget* parent = child->parentWidget();
        if (auto* area = qobject_cast<const QAbstractScrollArea*>(parent->parentWidget());
            area && area->viewport() == parent) {
            scrollsAcross |= area->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
            scrollsDown |= area->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
        }
        QRect clip(widget->mapFrom(parent, QPoint(0, 0)), parent->size());
        if (scrollsAcross) clip.setLeft(-kFar), clip.setRight(kFar);
        if (scrollsDown) clip.setTop(-kFar), clip.setBottom(kFar);
        visible &= clip;
    }
    return visible;
}

// One line per text of the shown tree under `root` that is cut or that shows an ampersand
// wrongly; `language` prefixes each line.
struct Faults {
    QStringList cut;
    QStringList ampersands;
};

void inspect(QWidget* root, const QString& language, Faults& faults)
{
    QList<QWidget*> widgets{root};
    widgets.append(root->findChildren<QWidget*>());
    for (QWidget* widget : widgets) {
        if (!widget->isVisible() || widget->property("_tq_no_translate").toBool()) continue;
        const ShownText shown = shownText(widget);
        if (shown.text.isEmpty()) continue;
        const QString where = language + QStringLiteral(": ") + describe(widget, shown.text);

        const bool lone = std::invoke([&shown] {
            for (int i = 0; i < shown.text.size(); ++i) {
                if (shown.text.at(i) != QLatin1Char('&')) continue;
                if (i + 1 < shown.text.size() && shown.text.at(i + 1) == QLatin1Char('&')) {
                    ++i;
                    continue;
                }
                if (i + 1 == shown.text.size() || shown.text.at(i + 1).isSpace()) return true;
            }
            return false;
        });
        if (shown.mnemonics && lone)
            faults.ampersands << where + QStringLiteral(" underlines a blank for \"&\"");
        if (!shown.mnemonics && shown.text.contains(QStringLiteral("&&")))
            faults.ampersands << where + QStringLiteral(" shows \"&&\"");

        const QSize needed = neededSize(widget, shown.text);
        // A line's height holds leading above and below the glyphs: two pixels less still
        // shows the whole text.
        if (needed.width() > widget->width() + 1 || needed.height() > widget->height() + 2) {
            faults.cut << where + QStringLiteral(" needs %1x%2, has %3x%4")
                                      .arg(needed.width())
                                      .arg(needed.height())
                                      .arg(widget->width())
                                      .arg(widget->height());
            continue;
        }
        const QRect visible = visiblePart(widget);
        if (visible.width() + 1 < widget->width() || visible.height() + 1 < widget->height()) {
            faults.cut << where + QStringLiteral(" is cut by its container to %1x%2 of %3x%4")
                                      .arg(visible.width())
                                      .arg(visible.height())
                                      .arg(widget->width())
                                      .arg(widget->height());
        }
    }
}

// Shows every dialog the program runs in each language, the way it would open there, and
// rejects it.
class DialogInspector : public TessivoTest::SilentPrompts {
public:
    explicit DialogInspector(Faults& faults)
        : faults(faults), previous(Tessivo::installPrompts(this))
    {
    }
    ~DialogInspector() override { Tessivo::installPrompts(previous); }

    int runDialog(QDialog& dialog) override
    {
        if (qobject_cast<QAbstractPrintDialog*>(&dialog) ||
            qobject_cast<QPrintPreviewDialog*>(&dialog))
            return QDialog::Rejected;
        ++dialogs;
        const bool sizedByProgram = dialog.testAttribute(Qt::WA_Resized);
        const UiLanguage before = Tessivo::configuredLanguage();
        for (const auto& [language, name] : everyLanguage()) {
            Tessivo::setConfiguredLanguage(language);
            Tessivo::retranslateWidgetTree(&dialog);
            dialog.show();  // laid out as it opens in this language
            if (!sizedByProgram) {
                // Qt opens a window at its size hint, within two thirds of the screen: on
                // the 1280 x 720 screen the program is made for, not the test's small one.
                dialog.resize(dialog.sizeHint()
                                  .boundedTo(QSize(1280 * 2 / 3, 720 * 2 / 3))
                                  .expandedTo(dialog.minimumSize()));
            }
            QCoreApplication::processEvents();
            inspect(&dialog, name + QStringLiteral(" ") + dialog.objectName(), faults);
            dialog.hide();
        }
        Tessivo::setConfiguredLanguage(before);
        return QDialog::Rejected;
    }
    int dialogs = 0;

private:
    Faults& faults;
    Tessivo::Prompts* previous;
};

class TextFit : public TessivoTest::BatchWindowTest {
protected:
    void TearDown() override
    {
        Tessivo::setConfiguredLanguage(UiLanguage::Auto);
        BatchWindowTest::TearDown();
    }

    void showWindow()
    {
        window->resize(1280, 720);
        window->show();
        addPages(4);
        Access::showCurrentRow(*window, 0);
    }

    static std::string report(const QStringList& lines)
    {
        return QStringLiteral("%1 faults:\n%2")
            .arg(lines.size())
            .arg(lines.join(QLatin1Char('\n')))
            .toStdString();
    }
};

TEST_F(TextFit, TheMainWindowsTextsFitIn1280PixelsInEveryLanguage)
{
    window->resize(1280, 720);
    window->show();
    Faults faults;
    // Empty, then holding a batch: the counts and the texts without pages differ in length.
    for (const int pageCount : {0, 4}) {
        if (pageCount > 0) {
            addPages(pageCount);
            Access::showCurrentRow(*window, 0);
        }
        for (const auto& [language, name] : everyLanguage()) {
            TessivoTest::chooseLanguage(*window, static_cast<int>(language));
            QCoreApplication::processEvents();  // the layouts follow the new texts
            inspect(window.get(), name + QStringLiteral(" %1 pages").arg(pageCount), faults);
        }
    }
    EXPECT_TRUE(faults.cut.isEmpty()) << report(faults.cut);
    EXPECT_TRUE(faults.ampersands.isEmpty()) << report(faults.ampersands);
}

TEST_F(TextFit, EveryDialogsTextsFitInEveryLanguage)
{
    showWindow();
    Faults faults;
    DialogInspector inspector(faults);
    TessivoTest::runEveryWindowSlot(*window, [this] {
        if (records().size() < 2) addPages(2 - static_cast<int>(records().size()));
    });
    EXPECT_GT(inspector.dialogs, 8);
    EXPECT_TRUE(faults.cut.isEmpty()) << report(faults.cut);
    EXPECT_TRUE(faults.ampersands.isEmpty()) << report(faults.ampersands);
}

// The texts the window writes as the batch changes are shown in the language chosen in the
// settings before the start, not only after a switch at run time.
TEST_F(TextFit, TextsWrittenAfterTheStartAreTranslatedAtOnce)
{
    Tessivo::setConfiguredLanguage(UiLanguage::French);
    window = std::make_unique<Tessivo::DesktopWindow>();
    showWindow();
    EXPECT_EQ(TessivoTest::windowPart<QLabel>(*window, "batchPageCount")->text(),
              QStringLiteral("4 page(s)"));
    EXPECT_TRUE(Panel::headerLabel(*TessivoTest::windowPart<Tessivo::PageInspector>(*window))
                    ->text()
                    .startsWith(QStringLiteral("Page 1 / 4")))
        << Panel::headerLabel(*TessivoTest::windowPart<Tessivo::PageInspector>(*window))
               ->text()
               .toStdString();
    for (QAbstractButton* button : std::initializer_list<QAbstractButton*>{
             Panel::applyToAllButton(*TessivoTest::windowPart<Tessivo::PageInspector>(*window)),
             Panel::scopeAllRadio(*TessivoTest::windowPart<Tessivo::PageInspector>(*window)),
             Panel::scopeSelectedRadio(
                 *TessivoTest::windowPart<Tessivo::PageInspector>(*window))}) {
        const QString english = button->property("_tq_en_text").toString();
        EXPECT_FALSE(english.isEmpty());
        EXPECT_NE(button->text(), english) << english.toStdString();
    }
    // And they still follow a switch back to English.
    TessivoTest::chooseLanguage(*window, static_cast<int>(UiLanguage::English));
    EXPECT_EQ(TessivoTest::windowPart<QLabel>(*window, "batchPageCount")->text(),
              QStringLiteral("4 Pages"));
    EXPECT_EQ(
        Panel::scopeAllRadio(*TessivoTest::windowPart<Tessivo::PageInspector>(*window))->text(),
        QStringLiteral("All (4)"));
}

}  // namespace
