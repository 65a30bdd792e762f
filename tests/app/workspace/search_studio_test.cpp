#include "app/desktop/desktop_features.h"
#include "app/workspace/search_redact_dialog.h"
#include "tests/app/workspace/redaction_fixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTreeWidget>

namespace {

using namespace TessivoTest;
using Tessivo::SearchRedactDialog;

// One result row as the studio shows it.
struct Row {
    QString rule;
    QString text;
    bool operator==(const Row&) const = default;
};

void PrintTo(const Row& row, std::ostream* out)
{
    *out << row.rule.toStdString() << ": " << row.text.toStdString();
}

class SearchStudio : public RedactionTest {
protected:
    SearchRedactDialog* studio() { return window->findChild<SearchRedactDialog*>(); }
    QTreeWidget* tree() { return studio()->findChild<QTreeWidget*>(); }

    // Runs the studio's command `slot` ("onRunSearch", "onRedactCheckedMatches").
    // A search's OCR indexing runs as the window's task: it is waited for.
    void press(const char* slot)
    {
        ASSERT_TRUE(QMetaObject::invokeMethod(studio(), slot));
        Access::finishLongTask(*window);
    }

    // Opens the studio in PII mode with the card, tax identifier and e-mail rules alone
    // ticked and searches.
    void searchPersonalData()
    {
        run(Tessivo::CommandId::PiiRedactDialog);
        studio()->phoneCheck->setChecked(false);
        press("onRunSearch");
    }

    QList<Row> rows()
    {
        QList<Row> shown;
        for (int i = 0; i < tree()->topLevelItemCount(); ++i)
            shown.append({tree()->topLevelItem(i)->text(1), tree()->topLevelItem(i)->text(2)});
        return shown;
    }

    // In the order of the studio's rules.
    const QList<Row> personalData = {{"SSN / Tax ID", "123-45-6789"},
                                     {"Card / Acct #", "4111 1111 1111 1111"},
                                     {"Email", "jane.doe@example.com"}};
};

TEST_F(SearchStudio, NeedsPages)
{
    prompts.answer(QStringLiteral("OK"));
    run(Tessivo::CommandId::PiiRedactDialog);
    ASSERT_EQ(prompts.asked().size(), 1);
    EXPECT_EQ(prompts.asked()[0].title, QStringLiteral("Batch Search & PII Redaction"));
    EXPECT_EQ(prompts.asked()[0].text,
              QStringLiteral("Open or scan one or more document pages first."));
    EXPECT_EQ(studio(), nullptr);
}

// PII mode ticks the SSN, card, e-mail and phone detectors only when none of them is
// ticked; the date detector neither counts nor changes. The one studio is shown again with
// its state.
TEST_F(SearchStudio, PiiModeTicksTheFourDetectorsWhenNoneIsTicked)
{
    addPage(pageWithMark(QSize(100, 80), QPoint(10, 10)));
    run(Tessivo::CommandId::SearchDialog);
    ASSERT_NE(studio(), nullptr);
    EXPECT_TRUE(studio()->isVisible());
    const auto checks = [this] {
        SearchRedactDialog& s = *studio();
        return QList<bool>{s.ssnCheck->isChecked(), s.cardCheck->isChecked(),
                           s.emailCheck->isChecked(), s.phoneCheck->isChecked(),
                           s.dateCheck->isChecked()};
    };
    EXPECT_EQ(checks(), QList<bool>({false, false, false, false, false}));

    const struct {
        const char* name;
        Tessivo::CommandId command;
        QList<bool> before;  // ssn, card, e-mail, phone, date
        QList<bool> after;
    } cases[] = {
        {"plain search changes nothing",
         Tessivo::CommandId::SearchDialog,
         {0, 0, 0, 0, 0},
         {0, 0, 0, 0, 0}},
        {"none ticked", Tessivo::CommandId::PiiRedactDialog, {0, 0, 0, 0, 0}, {1, 1, 1, 1, 0}},
        {"date alone", Tessivo::CommandId::PiiRedactDialog, {0, 0, 0, 0, 1}, {1, 1, 1, 1, 1}},
        {"phone alone", Tessivo::CommandId::PiiRedactDialog, {0, 0, 0, 1, 0}, {0, 0, 0, 1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SearchRedactDialog& s = *studio();
        QCheckBox* boxes[] = {s.ssnCheck, s.cardCheck, s.emailCheck, s.phoneCheck, s.dateCheck};
        for (int i = 0; i < 5; ++i) boxes[i]->setChecked(c.before[i]);
        s.queryEdit->setText(QStringLiteral("case 42"));
        run(c.command);
        EXPECT_EQ(checks(), c.after);
        EXPECT_EQ(s.queryEdit->selectedText(), QStringLiteral("case 42"));
    }
    EXPECT_EQ(window->findChildren<SearchRedactDialog*>().size(), 1);
}

// The issue's page: the card number, the tax identifier and the e-mail address are found by
// their rules and burnt: black in the grey original and the 1-bit page, gone from the
// page's OCR words and from an exported PDF's text; undo brings them back.
TEST_F(SearchStudio, FindsAndBurnsPersonalData)
{
    const DrawnPage drawn = sensitivePage();
    const EngineScope engine(drawnWordsEngine(drawn.words));
    addPage(pageWithMark(QSize(300, 200), QPoint(10, 10)));
    addPage(drawn.image);

    searchPersonalData();
    ASSERT_EQ(rows(), personalData);
    EXPECT_EQ(Access::batch(*window).currentIndex(), 1);  // the first row is previewed

    prompts.answer(QStringLiteral("Yes"));
    press("onRedactCheckedMatches");
    EXPECT_EQ(tree()->topLevelItemCount(), 0);

    const Tessivo::BatchPage& burned = page(1);
    ASSERT_EQ(burned.redactionRects.size(), 3);
    for (const QRect& rect : burned.redactionRects) {
        EXPECT_TRUE(allBlack(burned.original, rect));
        EXPECT_TRUE(allBlack(burned.bitonalImage, rect));
    }
    EXPECT_EQ(wordTexts(burned),
              QStringList({"Card", "Tax", "ID", "Mail", "Keep", "this", "line"}));
    EXPECT_EQ(undoSteps(1), 1);
    EXPECT_EQ(undoSteps(0), 0);
    const std::string text = exportedText();
    for (const char* gone : {"4111", "123-45", "jane.doe"})
        EXPECT_EQ(text.find(gone), std::string::npos) << gone << " in:\n" << text;
    EXPECT_NE(text.find("Keep this line"), std::string::npos) << text;

    // The OCR of the burnt page stays valid: a new search needs no recognition and finds
    // nothing left.
    press("onRunSearch");
    EXPECT_TRUE(rows().isEmpty());

    Access::batch(*window).setCurrentIndex(1);
    run(Tessivo::CommandId::UndoPageEdit);
    EXPECT_EQ(page(1).original, drawn.image);
    EXPECT_TRUE(page(1).redactionRects.isEmpty());
    press("onRunSearch");
    EXPECT_EQ(rows(), personalData);
}

// The same page read by the real OCR engine.
TEST_F(SearchStudio, FindsPersonalDataReadByTheOcrEngine)
{
    const DrawnPage drawn = sensitivePage();
    addPage(drawn.image, 300);
    searchPersonalData();
    ASSERT_EQ(rows(), personalData) << page(0).ocrText.toStdString();

    prompts.answer(QStringLiteral("Yes"));
    press("onRedactCheckedMatches");
    for (const QRect& rect : page(0).redactionRects) EXPECT_TRUE(allBlack(page(0).original, rect));
    EXPECT_FALSE(page(0).ocrText.contains(QStringLiteral("4111")));
    EXPECT_FALSE(page(0).ocrText.contains(QStringLiteral("jane")));
}

// A burn refused by a busy window keeps every row and changes no page; a partial burn
// keeps the rows it did not burn, although it changed their page.
TEST_F(SearchStudio, RowsSurviveARefusedAndAPartialBurn)
{
    const DrawnPage drawn = sensitivePage();
    const EngineScope engine(drawnWordsEngine(drawn.words));
    addPage(drawn.image);
    searchPersonalData();
    ASSERT_EQ(rows(), personalData);

    Access::setBusy(*window, true);
    prompts.answer(QStringLiteral("Yes"));
    prompts.answer(QStringLiteral("OK"));
    press("onRedactCheckedMatches");
    EXPECT_EQ(prompts.asked().last().title, QStringLiteral("Batch Busy"));
    EXPECT_EQ(rows(), personalData);
    EXPECT_TRUE(page(0).redactionRects.isEmpty());
    Access::setBusy(*window, false);

    tree()->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    tree()->topLevelItem(2)->setCheckState(0, Qt::Unchecked);
    prompts.answer(QStringLiteral("Yes"));
    press("onRedactCheckedMatches");
    EXPECT_EQ(rows(), QList<Row>({personalData[0], personalData[2]}));
    EXPECT_EQ(page(0).redactionRects.size(), 1);
}

// Every change of the batch's pages drops the studio's results.
TEST_F(SearchStudio, BatchChangesDropTheResults)
{
    const DrawnPage drawn = sensitivePage();
    const EngineScope engine(drawnWordsEngine(drawn.words));
    addPage(drawn.image);
    addPage(pageWithMark(QSize(300, 200), QPoint(10, 10)));
    const struct {
        const char* name;
        std::function<void()> change;
    } cases[] = {
        {"a page arrives",
         [&] {
             window->features().intake->addPageImage(pageWithMark(QSize(300, 200), QPoint(50, 50)),
                                                     300, QStringLiteral("new"),
                                                     QStringLiteral("new"), false);
         }},
        {"a page is edited",
         [&] {
             select({1});
             run(Tessivo::CommandId::RotateRight);
         }},
        {"pages are reordered",
         [&] {
             select({1});
             run(Tessivo::CommandId::MoveSelectedPagesUp);
         }},
        {"a page is deleted",
         [&] {
             select({0});
             run(Tessivo::CommandId::DeleteSelectedPages);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        searchPersonalData();
        ASSERT_FALSE(rows().isEmpty());
        c.change();
        EXPECT_TRUE(rows().isEmpty());
    }
}

}  // namespace
