/*
 * Drives the search and redact dialog against a fake main window and checks its rows, status line,
 * previews and burn requests. A search goes from the query field and detector boxes through
 * prepareOcr and pageWords to rows in the tree; the current row goes out through preview, and the
 * checked rows go out through redact once the question is confirmed. FakeBatch supplies the pages
 * and records what comes back, while scripted prompts answer the message boxes. Answers must be
 * queued before the click that asks, because the question is put and answered inside that click.
 */
#include "app/workspace/search_redact_dialog.h"

#include "app/shell/translation/phrase_tables.h"
#include "app/shell/translation/ui_language.h"
#include "app/shell/translation/ui_text_translation.h"
#include "tests/app/workspace/search_redact_dialog_test_access.h"
#include "tests/support/desktop/desktop_test.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace {

using Access = Tessivo::SearchRedactDialogTestAccess;
using Tessivo::OcrWordBox;
using Tessivo::SearchRedactDialog;
using RectsByPage = QMap<int, QList<QRect>>;

// One text line of OCR words at `top`: 10 px per character, 12 px between words, 20 px high,
// starting at x = 20.
QList<OcrWordBox> line(const QString& text, float top = 40.0f)
{
    // The positions can be worked out by hand, and the tests rely on that. In "Mr smith" the first
    // word covers 20 to 40, so "smith" starts at 40 + 12 = 52 and is 50 wide.
    QList<OcrWordBox> words;
    float x = 20.0f;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const float width = 10.0f * float(word.size());
        words.append({word, x, top, width, 20.0f, -1.0f, false});
        x += width + 12.0f;
    }
    return words;
}

// The box a word gets in the page text: its pixels grown by 2 on every side.
QRect paddedBox(int x, int y, int width)
{
    // The height of 24 is the 20 px that line() gives its words plus 2 above and 2 below, so this
    // fits words made by line() and no other height.
    return {x - 2, y - 2, width + 4, 24};
}

// The main window's side as the studio sees it: pages of words, and a record of what the
// studio asked for.
struct FakeBatch {
    // The index in this list is the page number the callbacks use, counted from 0, while the
    // dialog's rows show it counted from 1.
    QList<QList<OcrWordBox>> pages;
    bool ocrReady = true;
    int ocrPreparations = 0;
    // Pages the burn reports as changed; below 0 the main window is busy. Unset: the
    // number of pages asked for.
    std::optional<int> burnResult;
    QList<RectsByPage> burns;
    struct Preview {
        int page = -1;
        QList<QRect> rects;
        QRect focused;
    };
    QList<Preview> previews;
    int highlightClears = 0;

    // The lambdas keep a pointer to this object, so it has to stay in place and outlive the dialog
    // that holds them.
    Tessivo::SearchRedactCallbacks callbacks()
    {
        Tessivo::SearchRedactCallbacks c;
        c.pageCount = [this] { return int(pages.size()); };
        // Calls `then` before returning, so the search has finished and its rows can be checked as
        // soon as the click returns.
        c.prepareOcr = [this](QWidget*, std::function<void(bool)> then) {
            ++ocrPreparations;
            then(ocrReady);
        };
        // A page number out of range gives a page without words.
        c.pageWords = [this](int page) {
            return page >= 0 && page < pages.size() ? pages[page] : QList<OcrWordBox>();
        };
        c.preview = [this](int page, const QList<QRect>& rects, const QRect& focused) {
            previews.append({page, rects, focused});
        };
        // The request is recorded before the result is chosen, so a refused burn still counts in
        // `burns`. Without burnResult the answer is the number of pages asked for, along with
        // their numbers; a negative result comes with an empty page list.
        c.redact = [this](const RectsByPage& rectsByPage,
                          std::function<void(int, const QList<int>&)> done) {
            burns.append(rectsByPage);
            const int result = burnResult.value_or(int(rectsByPage.size()));
            done(result, result < 0 ? QList<int>() : rectsByPage.keys());
        };
        c.clearHighlights = [this] { ++highlightClears; };
        return c;
    }
};

class Studio : public TessivoTest::DesktopTest {
protected:
    // Built on first use, so a test can set the language or fill the batch beforehand. After
    // studio.reset() the next call builds a new dialog on the same batch.
    SearchRedactDialog& dialog()
    {
        if (!studio) studio = std::make_unique<SearchRedactDialog>(batch.callbacks(), nullptr);
        return *studio;
    }

    QPushButton* button(const QString& text)
    {
        // A shown dialog escapes a literal "&" on its buttons as "&&".
        for (QPushButton* candidate : dialog().findChildren<QPushButton*>())
            if (candidate->text().replace(QStringLiteral("&&"), QStringLiteral("&")) == text)
                return candidate;
        ADD_FAILURE() << "no button " << text.toStdString();
        return nullptr;
    }

    void search(const QString& query) { search(query, {}); }
    // Boxes are ticked here but not unticked, so a detector stays on for later searches in the
    // same test. The search runs within click().
    void search(const QString& query, const QList<QCheckBox*>& ticked)
    {
        dialog().queryEdit->setText(query);
        for (QCheckBox* box : ticked) box->setChecked(true);
        button(QStringLiteral("Scan & Find Matches"))->click();
    }

    QTreeWidget& tree() { return *Access::resultTree(dialog()); }
    QString status() { return Access::statusLabel(dialog())->text(); }
    QPushButton& burn() { return *Access::burnButton(dialog()); }

    // Each row's cells, in order.
    QList<QStringList> rows()
    {
        QList<QStringList> out;
        for (int row = 0; row < tree().topLevelItemCount(); ++row) {
            const QTreeWidgetItem* item = tree().topLevelItem(row);
            out.append({item->text(0), item->text(1), item->text(2), item->text(3)});
        }
        return out;
    }
    // The matched text of each row.
    QStringList matchedTexts()
    {
        QStringList out;
        for (const QStringList& cells : rows()) out << cells[2];
        return out;
    }
    // The result is -1 when no row is current.
    int currentRow() { return tree().indexOfTopLevelItem(tree().currentItem()); }

    // Declared before `studio` so that it is destroyed after it: the dialog's callbacks point into
    // this object.
    FakeBatch batch;
    std::unique_ptr<SearchRedactDialog> studio;
};

// ---- Rules ------------------------------------------------------------------------------

struct DetectorCase {
    // `box` is a pointer to member because the table is built before any dialog exists; the test
    // applies it to its own dialog. `label` is the text expected in the second column, and `found`
    // lists the matches in row order.
    const char* name;
    QCheckBox* SearchRedactDialog::*box;
    const char* label;
    const char* text;
    QStringList found;
};

class Detectors : public Studio, public testing::WithParamInterface<DetectorCase> {};

TEST_P(Detectors, FindTheirOwnKindAndIgnoreTheQueryOptions)
{
    const DetectorCase& c = GetParam();
    // line() cuts the text at blanks into separate OCR words, so a hit such as "4111 1111 1111
    // 1111" has to be put together from four boxes.
    batch.pages = {line(QString::fromUtf8(c.text))};
    // The query options belong to the query alone.
    dialog().caseSensitiveCheck->setChecked(true);
    // If this option or the next one reached the detectors, their hits could change, yet the
    // expected matches are those of the detector alone.
    dialog().wholeWordsCheck->setChecked(true);
    dialog().regexCheck->setChecked(true);
    // With an empty query the ticked detector is the single rule of this search.
    search({}, {dialog().*c.box});

    EXPECT_EQ(matchedTexts(), c.found);
    for (const QStringList& cells : rows()) EXPECT_EQ(cells[1], QString::fromUtf8(c.label));
}

// Each text mixes hits with near misses. The tax text holds five candidates and keeps two, since
// 666 and 000 cannot start the dashed nine-digit form and 00 cannot start the other. The case name
// becomes part of the test name, so it must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    SixRules, Detectors,
    testing::Values(
        DetectorCase{"TaxIdsThatCanExist",
                     &SearchRedactDialog::ssnCheck,
                     "SSN / Tax ID",
                     "SSN 123-45-6789 EIN 12-3456789 bad 666-12-3456 000-12-3456 00-1234567",
                     {"123-45-6789", "12-3456789"}},
        DetectorCase{"CardsPassingLuhn",
                     &SearchRedactDialog::cardCheck,
                     "Card / Acct #",
                     "Card 4111 1111 1111 1111 exp but 4111111111111112 fails",
                     {"4111 1111 1111 1111"}},
        DetectorCase{"EmailInAnyCase",
                     &SearchRedactDialog::emailCheck,
                     "Email",
                     "Write to John.Doe@Example.COM today or jane@x",
                     {"John.Doe@Example.COM"}},
        DetectorCase{"PhonesWithPrefixAndParentheses",
                     &SearchRedactDialog::phoneCheck,
                     "Phone",
                     "Call (555) 123-4567 or +1 555.987.6543 not 12-34",
                     {"(555) 123-4567", "+1 555.987.6543"}},
        DetectorCase{"DatesInThreeForms",
                     &SearchRedactDialog::dateCheck,
                     "Date",
                     "Born march 5, 2001 paid 12/31/1999 on 2024-02-29",
                     {"march 5, 2001", "12/31/1999", "2024-02-29"}},
        DetectorCase{"DollarAmounts",
                     &SearchRedactDialog::currencyCheck,
                     "Currency",
                     "Total $1,234.56 fee $ 75 and 9.99",
                     {"$1,234.56", "$ 75"}}),
    [](const testing::TestParamInfo<DetectorCase>& info) { return std::string(info.param.name); });

// The three flags are filled by position in the table below, so their order here must match it:
// case, whole words, regular expression.
struct QueryCase {
    const char* name;
    const char* query;
    bool caseSensitive;
    bool wholeWords;
    bool regex;
    const char* text;
    QStringList found;
};

class Queries : public Studio, public testing::WithParamInterface<QueryCase> {};

TEST_P(Queries, FollowTheirOptions)
{
    const QueryCase& c = GetParam();
    batch.pages = {line(QString::fromUtf8(c.text))};
    // All three options are set in every case, so the result does not depend on how the dialog
    // starts out.
    dialog().caseSensitiveCheck->setChecked(c.caseSensitive);
    dialog().wholeWordsCheck->setChecked(c.wholeWords);
    dialog().regexCheck->setChecked(c.regex);
    search(QString::fromUtf8(c.query));

    EXPECT_EQ(matchedTexts(), c.found);
    for (const QStringList& cells : rows()) EXPECT_EQ(cells[1], QStringLiteral("Search Query"));
}

// The two "cat" cases share one text: whole words finds the one in "cat's" and the one before the
// full stop, while without that option "concatenate" and "bobcat" add two more. The pattern x*
// matches "abc" with nothing but empty hits, which must not become rows. The blanks around "
// smith  " have to be dropped, as the page text has a single blank before the word.
INSTANTIATE_TEST_SUITE_P(
    Options, Queries,
    testing::Values(
        QueryCase{"RegexCharactersAreLiteral",
                  "a+b (x)",
                  false,
                  false,
                  false,
                  "sum a+b (x) and aab x",
                  {"a+b (x)"}},
        QueryCase{"WholeWordsStopAtApostropheAndStop",
                  "cat",
                  false,
                  true,
                  false,
                  "concatenate cat's cat. bobcat",
                  {"cat", "cat"}},
        QueryCase{"PartsOfWordsWithoutWholeWords",
                  "cat",
                  false,
                  false,
                  false,
                  "concatenate cat's cat. bobcat",
                  {"cat", "cat", "cat", "cat"}},
        QueryCase{"CaseIgnoredByDefault", "SMITH", false, false, false, "Mr smith", {"smith"}},
        QueryCase{"CaseSensitive", "SMITH", true, false, false, "Mr smith", {}},
        QueryCase{
            "AccentedLettersFoldCase", "café", false, false, false, "Le CAFÉ ouvre", {"CAFÉ"}},
        QueryCase{"RegularExpression",
                  "\\d{3}-\\d{4}",
                  false,
                  false,
                  true,
                  "call 555-1234 now",
                  {"555-1234"}},
        QueryCase{"EmptyMatchesAddNoRows", "x*", false, false, true, "abc", {}},
        QueryCase{
            "SurroundingBlanksTrimmed", "  smith  ", false, true, false, "Mr smith", {"smith"}}),
    [](const testing::TestParamInfo<QueryCase>& info) { return std::string(info.param.name); });

// Each column of the result list is wide enough for its header in every language.
TEST_F(Studio, TheResultHeadersFitTheirColumnsInEveryLanguage)
{
    using Tessivo::UiLanguage;
    // The loop ends with a language other than Auto configured, hence the reset after it.
    for (const UiLanguage language :
         {UiLanguage::English, UiLanguage::Vietnamese, UiLanguage::French, UiLanguage::German,
          UiLanguage::Spanish, UiLanguage::Japanese, UiLanguage::Chinese}) {
        Tessivo::setConfiguredLanguage(language);
        // Drops the dialog of the previous round so that dialog() below builds one under the new
        // language.
        studio.reset();
        QTreeWidget* tree = Tessivo::SearchRedactDialogTestAccess::resultTree(dialog());
        // The column widths are read after showing, once the dialog has been laid out.
        dialog().show();
        QHeaderView* header = tree->header();
        // Stops one short of the column count, so the last column is not measured.
        for (int column = 0; column + 1 < tree->columnCount(); ++column)
            EXPECT_GE(header->sectionSize(column), header->sectionSizeHint(column))
                << static_cast<int>(language) << " "
                << tree->headerItem()->text(column).toStdString();
    }
    Tessivo::setConfiguredLanguage(UiLanguage::Auto);
}

TEST_F(Studio, HitsBecomeRowsWithPageContextAndOneRectanglePerLine)
{
    // The second line lies 60 px below the first, so "Smith" ends one text line and "Jones" starts
    // the next. The pattern's \s+ has to match the line break between them.
    QList<OcrWordBox> twoLines = line(QStringLiteral("Pay Alice Smith"));
    twoLines += line(QStringLiteral("Jones today please"), 100.0f);
    batch.pages = {line(QStringLiteral("nothing on this page")), twoLines,
                   line(QStringLiteral("Smith Jones signed"))};
    dialog().regexCheck->setChecked(true);
    search(QStringLiteral("Smith\\s+Jones"));

    const QString context = QStringLiteral("Pay Alice Smith Jones today please");
    // The hit on page 2 touches two lines and gives two rows with the same text and context, one
    // for each rectangle. Page 3 has both words on one line and gives one row.
    const QList<QStringList> expected = {
        {QStringLiteral("  Page 2"), QStringLiteral("Search Query"), QStringLiteral("Smith Jones"),
         context},
        {QStringLiteral("  Page 2"), QStringLiteral("Search Query"), QStringLiteral("Smith Jones"),
         context},
        {QStringLiteral("  Page 3"), QStringLiteral("Search Query"), QStringLiteral("Smith Jones"),
         QStringLiteral("Smith Jones signed")}};
    EXPECT_EQ(rows(), expected);
    for (int row = 0; row < tree().topLevelItemCount(); ++row) {
        // New rows start out checked, so the burn button counts all three without further clicks.
        EXPECT_EQ(tree().topLevelItem(row)->checkState(0), Qt::Checked);
        EXPECT_EQ(tree().topLevelItem(row)->toolTip(3), expected[row][3]);
    }
    // The number counts rows, not hits in the text: two hits give three rows here.
    EXPECT_EQ(status(), QStringLiteral("Found 3 match(es) across 2 of 3 page(s) — click any row "
                                       "to inspect."));

    // The first row is shown at once: its page with both line rectangles, its own in focus.
    ASSERT_EQ(currentRow(), 0);
    // Filling the tree must lead to one preview call, not one for each row added.
    ASSERT_EQ(batch.previews.size(), 1);
    const QRect smith = paddedBox(124, 40, 50);
    const QRect jones = paddedBox(20, 100, 50);
    // Callbacks count pages from 0, so the row that reads "Page 2" previews page 1.
    EXPECT_EQ(batch.previews[0].page, 1);
    EXPECT_EQ(batch.previews[0].rects, (QList<QRect>{smith, jones}));
    EXPECT_EQ(batch.previews[0].focused, smith);
    EXPECT_EQ(burn().text(), QStringLiteral("Burn Permanent Redactions (3)"));
    EXPECT_TRUE(burn().isEnabled());
}

TEST_F(Studio, WordsHitByTwoRulesGiveOneRowForTheEarlierRule)
{
    batch.pages = {line(QStringLiteral("due 12/31/1999 paid"))};
    // The query and the date detector both hit this word. The row is labelled with the query,
    // which comes before the detectors, and the date rule adds none of its own.
    search(QStringLiteral("12/31/1999"), {dialog().dateCheck});
    EXPECT_EQ(rows(), (QList<QStringList>{
                          {QStringLiteral("  Page 1"), QStringLiteral("Search Query"),
                           QStringLiteral("12/31/1999"), QStringLiteral("due 12/31/1999 paid")}}));
}

TEST_F(Studio, ReturnInTheQueryFieldSearches)
{
    batch.pages = {line(QStringLiteral("Mr smith"))};
    dialog().queryEdit->setText(QStringLiteral("smith"));
    // Emitting the signal directly needs neither a visible window nor keyboard focus.
    emit dialog().queryEdit->returnPressed();
    EXPECT_EQ(matchedTexts(), QStringList{QStringLiteral("smith")});
}

TEST_F(Studio, NoHitsClearTheCanvasAndDisableTheBurn)
{
    // The second page has no words but still counts in the "2 page(s)" of the status.
    batch.pages = {line(QStringLiteral("Mr smith")), {}};
    search(QStringLiteral("smith"));
    ASSERT_EQ(tree().topLevelItemCount(), 1);
    search(QStringLiteral("jones"));

    EXPECT_EQ(tree().topLevelItemCount(), 0);
    EXPECT_EQ(status(), QStringLiteral("0 matches found across 2 page(s)."));
    // The first search found a row and cleared nothing, so the one call comes from the search
    // without hits.
    EXPECT_EQ(batch.highlightClears, 1);
    EXPECT_FALSE(burn().isEnabled());
    EXPECT_EQ(burn().text(), QStringLiteral("Burn Permanent Redactions (0)"));
}

// ---- Refusals ---------------------------------------------------------------------------

TEST_F(Studio, InvalidRegularExpressionKeepsThePreviousRows)
{
    // The text contains "(x" so that the same query, refused as a pattern, can find a hit as plain
    // text further down.
    batch.pages = {line(QStringLiteral("Mr smith (x"))};
    search(QStringLiteral("smith"));
    ASSERT_EQ(tree().topLevelItemCount(), 1);

    // Queued ahead of the click, because the warning is raised and answered while the search runs.
    prompts.answer(QStringLiteral("Ok"));
    dialog().regexCheck->setChecked(true);
    search(QStringLiteral("(x"));
    ASSERT_EQ(prompts.asked().size(), 1);
    EXPECT_EQ(prompts.asked()[0].icon, QMessageBox::Warning);
    EXPECT_EQ(prompts.asked()[0].title, QStringLiteral("Invalid Regular Expression"));
    EXPECT_TRUE(prompts.asked()[0].text.startsWith(QStringLiteral("Regex error: ")));
    // The warning must say what is wrong with the pattern, not just show its heading.
    EXPECT_GT(prompts.asked()[0].text.size(), QStringLiteral("Regex error: ").size());
    EXPECT_EQ(matchedTexts(), QStringList{QStringLiteral("smith")});
    // Still the one call from the first search: the pattern is checked before any OCR is prepared,
    // so a typing mistake costs no OCR run.
    EXPECT_EQ(batch.ocrPreparations, 1);

    // The same text is an ordinary query without "Regular expression".
    dialog().regexCheck->setChecked(false);
    search(QStringLiteral("(x"));
    EXPECT_EQ(matchedTexts(), QStringList{QStringLiteral("(x")});
}

TEST_F(Studio, SearchRefusedWithoutPagesOrRules)
{
    const struct {
        const char* name;
        int pages;
        const char* query;
        const char* message;
    } cases[] = {
        {"empty batch", 0, "smith", "Scan or open document pages before searching."},
        {"no rule", 1, "   ", "Type a search keyword or enable at least one Smart PII detector."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Makes c.pages copies of the same page; 0 gives the empty batch of the first case.
        batch.pages = QList<QList<OcrWordBox>>(c.pages, line(QStringLiteral("Mr smith")));
        prompts.answer(QStringLiteral("Ok"));
        search(QString::fromUtf8(c.query));
        ASSERT_FALSE(prompts.asked().isEmpty());
        // The list of prompts grows over both cases, so the last entry is the one this case
        // raised.
        EXPECT_EQ(prompts.asked().last().icon, QMessageBox::Information);
        EXPECT_EQ(prompts.asked().last().title, QStringLiteral("Find & Redact"));
        EXPECT_EQ(prompts.asked().last().text, QString::fromUtf8(c.message));
    }
    // Both refusals come before OCR is prepared.
    EXPECT_EQ(batch.ocrPreparations, 0);
}

TEST_F(Studio, OcrThatCannotBePreparedEndsTheSearchQuietlyKeepingRows)
{
    batch.pages = {line(QStringLiteral("Mr smith"))};
    search(QStringLiteral("smith"));
    batch.ocrReady = false;
    // The page now holds the new query's word, so a search that went on in spite of the failure
    // would replace the old row with "jones" and be noticed.
    batch.pages = {line(QStringLiteral("Mr jones"))};
    search(QStringLiteral("jones"));

    EXPECT_EQ(batch.ocrPreparations, 2);
    EXPECT_EQ(matchedTexts(), QStringList{QStringLiteral("smith")});
    EXPECT_TRUE(prompts.asked().isEmpty());
}

// ---- Rows: navigation and checks --------------------------------------------------------

TEST_F(Studio, PrevAndNextWrapAroundAndPreviewEachRow)
{
    // Row 0 is on page 0, rows 1 and 2 are on page 1. The steps below start from row 0, which the
    // search makes current.
    batch.pages = {line(QStringLiteral("smith")), line(QStringLiteral("a smith b smith"))};
    search(QStringLiteral("smith"));
    ASSERT_EQ(tree().topLevelItemCount(), 3);
    QPushButton* next = button(QStringLiteral("Next ▶"));
    QPushButton* prev = button(QStringLiteral("◀ Prev"));
    ASSERT_TRUE(next->isEnabled() && prev->isEnabled());

    // Going on from row 2 leads to row 0, and going back from row 0 leads to row 2. Each step
    // starts where the one before ended, so their order matters.
    const struct {
        QPushButton* press;
        int row;
        int page;
    } steps[] = {{next, 1, 1}, {next, 2, 1}, {next, 0, 0}, {prev, 2, 1}, {prev, 1, 1}};
    for (const auto& step : steps) {
        step.press->click();
        EXPECT_EQ(currentRow(), step.row);
        EXPECT_EQ(batch.previews.last().page, step.page);
    }
    // Page 2 shows both its rows' rectangles, focused on the current one.
    const QRect first = paddedBox(42, 40, 50);
    // On "a smith b smith" the words start at 20, 42, 104 and 126, which puts the two hits at 42
    // and 126.
    const QRect second = paddedBox(126, 40, 50);
    EXPECT_EQ(batch.previews.last().rects, (QList<QRect>{first, second}));
    EXPECT_EQ(batch.previews.last().focused, first);

    // One row leaves nowhere to go.
    search(QStringLiteral("b"));
    ASSERT_EQ(tree().topLevelItemCount(), 1);
    EXPECT_FALSE(next->isEnabled());
    EXPECT_FALSE(prev->isEnabled());
}

TEST_F(Studio, ChecksDriveTheBurnButton)
{
    batch.pages = {line(QStringLiteral("smith smith smith"))};
    search(QStringLiteral("smith"));
    ASSERT_EQ(tree().topLevelItemCount(), 3);

    button(QStringLiteral("Uncheck All"))->click();
    EXPECT_FALSE(burn().isEnabled());
    EXPECT_EQ(burn().text(), QStringLiteral("Burn Permanent Redactions (0)"));
    // Checking a row directly, as a click on its box would, must update the button as well as
    // "Check All" does.
    tree().topLevelItem(1)->setCheckState(0, Qt::Checked);
    EXPECT_TRUE(burn().isEnabled());
    EXPECT_EQ(burn().text(), QStringLiteral("Burn Permanent Redactions (1)"));
    button(QStringLiteral("Check All"))->click();
    EXPECT_EQ(burn().text(), QStringLiteral("Burn Permanent Redactions (3)"));
}

// ---- Burning ----------------------------------------------------------------------------

class Burning : public Studio {
protected:
    // Three rows: page 1 holds "smith", page 2 holds "smith" twice.
    void SetUp() override
    {
        // The base class sets up first, since the search below needs the desktop and prompts it
        // prepares.
        Studio::SetUp();
        batch.pages = {line(QStringLiteral("Mr smith")), line(QStringLiteral("smith and smith"))};
        search(QStringLiteral("smith"));
        ASSERT_EQ(tree().topLevelItemCount(), 3);
        // Row 1 is the first "smith" of page 2. With it unchecked, a burn covers row 0 and row 2,
        // one region on each page, and one row is left over.
        tree().topLevelItem(1)->setCheckState(0, Qt::Unchecked);
    }

    const QRect page1 = paddedBox(52, 40, 50);
    // In "smith and smith" the words start at 20, 82 and 124.
    const QRect page2second = paddedBox(124, 40, 50);
};

TEST_F(Burning, ConfirmedBurnSendsCheckedRegionsAndDropsTheirRows)
{
    prompts.answer(QStringLiteral("Yes"));
    burn().click();

    ASSERT_EQ(prompts.asked().size(), 1);
    EXPECT_EQ(prompts.asked()[0].title, QStringLiteral("Confirm Permanent Batch Redaction"));
    // Checks the start of the question alone; the numbers in it count checked rows and the pages
    // they lie on.
    EXPECT_TRUE(prompts.asked()[0].text.startsWith(
        QStringLiteral("Permanently black-out 2 checked region(s) across 2 page(s) and strip")));
    ASSERT_EQ(batch.burns.size(), 1);
    // The keys are page numbers from 0. The unchecked region at x = 20 on page 2 must not be sent,
    // because a burn cannot be taken back from the pixels.
    EXPECT_EQ(batch.burns[0], (RectsByPage{{0, {page1}}, {1, {page2second}}}));

    // The unchecked row stays and still previews its own rectangle.
    EXPECT_EQ(rows().size(), 1);
    EXPECT_EQ(rows()[0][0], QStringLiteral("  Page 2"));
    EXPECT_EQ(tree().topLevelItem(0)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(status(), QStringLiteral("Burned 2 permanent redaction(s) across 2 page(s). 1 "
                                       "unredacted match(es) remaining."));
    EXPECT_GE(batch.highlightClears, 1);
    // A row remains, but it is unchecked, so there is nothing to burn.
    EXPECT_FALSE(burn().isEnabled());
    // Clearing the current item first makes the next line a real change even if the row was
    // already current; otherwise no new preview would be sent.
    tree().setCurrentItem(nullptr);
    tree().setCurrentItem(tree().topLevelItem(0));
    EXPECT_EQ(batch.previews.last().page, 1);
    // The burned region of this page is gone from the preview as well as from the tree.
    EXPECT_EQ(batch.previews.last().rects, QList<QRect>{paddedBox(20, 40, 50)});
}

TEST_F(Burning, RefusalsKeepEveryRow)
{
    // The declined case has a burnResult of 1 that is not used, since no request is sent after
    // "No". In the busy case the request is sent and recorded, but the result of -1 leaves all
    // rows in place.
    const struct {
        const char* name;
        const char* answer;
        int burnResult;
        int burns;
        const char* warning;
    } cases[] = {
        {"declined", "No", 1, 0, nullptr},
        {"main window busy", "Yes", -1, 1, "Batch Busy"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        batch.burns.clear();
        batch.burnResult = c.burnResult;
        prompts.answer(QString::fromUtf8(c.answer));
        // Answers the warning that follows the confirmed question, so it must be queued after
        // "Yes".
        if (c.warning) prompts.answer(QStringLiteral("Ok"));
        // Prompts add up over the cases, so each one is measured from the number reached before
        // its click.
        const qsizetype asked = prompts.asked().size();
        burn().click();

        EXPECT_EQ(batch.burns.size(), c.burns);
        EXPECT_EQ(tree().topLevelItemCount(), 3);
        EXPECT_TRUE(burn().isEnabled());
        if (c.warning) {
            ASSERT_EQ(prompts.asked().size(), asked + 2);
            EXPECT_EQ(prompts.asked().last().title, QString::fromUtf8(c.warning));
            EXPECT_EQ(prompts.asked().last().icon, QMessageBox::Warning);
        } else {
            EXPECT_EQ(prompts.asked().size(), asked + 1);
        }
    }
}

TEST_F(Burning, PagesChangedAfterEveryRowWasBurnedReplaceTheBurnReport)
{
    // Checks the row that SetUp left out, so the burn takes all three and the tree ends up empty.
    tree().topLevelItem(1)->setCheckState(0, Qt::Checked);
    prompts.answer(QStringLiteral("Yes"));
    burn().click();
    ASSERT_EQ(tree().topLevelItemCount(), 0);
    ASSERT_TRUE(status().startsWith(QStringLiteral("Burned 3 permanent redaction(s)")));

    // With no rows left this could pass for a search that has not run yet, where the status stays
    // as it is. The burn report speaks of pages that have since changed, so it has to give way.
    dialog().invalidateResults();  // as an undo on a burned page does

    EXPECT_EQ(status(),
              QStringLiteral("Batch pages changed — click Scan & Find Matches to refresh."));
}

TEST_F(Burning, CancellingTheBurnOrTheOcrSaysSoAndKeepsTheRows)
{
    prompts.answer(QStringLiteral("No"));
    burn().click();
    EXPECT_EQ(status(), QStringLiteral("Redaction cancelled; nothing was burned."));

    // The rows from SetUp are still there after the declined burn, and the failed search must
    // leave them too.
    batch.ocrReady = false;
    search(QStringLiteral("smith"));
    EXPECT_EQ(status(), QStringLiteral("Search cancelled before every page had OCR text; the "
                                       "previous results are kept."));
    EXPECT_EQ(tree().topLevelItemCount(), 3);
}

// Whether `label` shows all of its text: wrapped into its height, or on one line.
bool showsWholeText(const QLabel& label)
{
    if (label.wordWrap()) return label.height() >= label.heightForWidth(label.width());
    return label.width() >= label.sizeHint().width();
}

TEST_F(Burning, StatusAndNoteShowTheirWholeTextAtTheSmallestSize)
{
    // The smallest size leaves the labels the least room, so text that fits here has passed the
    // hardest case.
    dialog().resize(dialog().minimumSize());
    dialog().show();
    QLabel* note = nullptr;
    for (QLabel* label : dialog().findChildren<QLabel*>())
        if (label->text().startsWith(QStringLiteral("Permanent redaction burns"))) note = label;
    // The note is found by how its text begins, so rewording that beginning stops the test here.
    ASSERT_NE(note, nullptr);
    // The longest status the dialog writes, with numbers of realistic width.
    Access::statusLabel(dialog())->setText(
        QStringLiteral("Found 1284 match(es) across 212 of 480 page(s) — click any row to "
                       "inspect."));
    // Applies the layout for the longer text at once. Otherwise the labels would keep their old
    // sizes until the event loop ran, and the checks would measure those.
    dialog().layout()->activate();

    EXPECT_TRUE(showsWholeText(*Access::statusLabel(dialog())));
    EXPECT_TRUE(showsWholeText(*note));
}

// Answers the confirmation after the batch changed under it, as a page arriving from the
// scanner during the question would.
class ChangingBatchPrompts : public TessivoTest::ScriptedPrompts {
public:
    std::function<void()> whileAsking;

    Tessivo::PromptReply ask(const Tessivo::MessagePrompt& prompt) override
    {
        // The function is taken out before it is called, so it runs for the first question alone.
        // The notice that follows is answered without changing the batch again.
        if (whileAsking) std::exchange(whileAsking, nullptr)();
        return ScriptedPrompts::ask(prompt);
    }
};

TEST_F(Burning, BatchChangedDuringConfirmationBurnsNothing)
{
    // While this object lives the dialog's questions reach it and not the fixture's own prompts,
    // which is why the answers are queued here.
    ChangingBatchPrompts changing;
    // Does what the main window would: adds the page, then tells the dialog that its results no
    // longer hold.
    changing.whileAsking = [this] {
        batch.pages.append(line(QStringLiteral("scanned")));
        dialog().invalidateResults();
    };
    changing.answer(QStringLiteral("Yes"));
    changing.answer(QStringLiteral("Ok"));
    burn().click();

    // The answer was "Yes", yet nothing may be sent: the regions were worked out for the batch as
    // it was before the question.
    EXPECT_TRUE(batch.burns.isEmpty());
    ASSERT_EQ(changing.asked().size(), 2);
    EXPECT_EQ(changing.asked()[1].title, QStringLiteral("Batch Updated"));
    // The rows went with invalidateResults() during the question and do not come back.
    EXPECT_EQ(tree().topLevelItemCount(), 0);
}

// ---- Lifetime ---------------------------------------------------------------------------

TEST_F(Studio, InvalidatingDropsRowsOnlyWhenThereAreAny)
{
    batch.pages = {line(QStringLiteral("Mr smith"))};
    const QString initial = status();
    // Before the first search there are no rows to drop, so neither the status nor the highlights
    // may change.
    dialog().invalidateResults();
    EXPECT_EQ(status(), initial);
    EXPECT_EQ(batch.highlightClears, 0);

    search(QStringLiteral("smith"));
    dialog().invalidateResults();
    EXPECT_EQ(tree().topLevelItemCount(), 0);
    EXPECT_EQ(status(),
              QStringLiteral("Batch pages changed — click Scan & Find Matches to refresh."));
    EXPECT_EQ(batch.highlightClears, 1);
    EXPECT_FALSE(burn().isEnabled());

    // An empty batch has its own status text, which is set even though no rows are left at this
    // point.
    batch.pages.clear();
    dialog().invalidateResults();
    EXPECT_EQ(status(), QStringLiteral("Batch is empty."));
}

TEST_F(Studio, ClosingClearsHighlightsButKeepsResults)
{
    batch.pages = {line(QStringLiteral("Mr smith"))};
    dialog().show();
    search(QStringLiteral("smith"));

    // Closing a dialog also rejects it: each way clears at least once.
    batch.highlightClears = 0;
    dialog().close();
    EXPECT_GE(batch.highlightClears, 1);
    // Counted afresh so that reject() has to clear by itself and cannot pass on the calls made by
    // close().
    batch.highlightClears = 0;
    dialog().show();
    dialog().reject();
    EXPECT_GE(batch.highlightClears, 1);
    EXPECT_FALSE(dialog().isVisible());
    // The dialog is hidden, not emptied, so opening it again shows the earlier rows.
    EXPECT_EQ(matchedTexts(), QStringList{QStringLiteral("smith")});
}

TEST_F(Studio, OpensEmptyWithEveryDetectorOff)
{
    EXPECT_EQ(dialog().windowTitle(),
              QStringLiteral("Batch OCR Search & Smart PII Auto-Redaction"));
    EXPECT_FALSE(dialog().windowFlags().testFlag(Qt::WindowContextHelpButtonHint));
    EXPECT_TRUE(dialog().windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    // Without modality the main window can still be used while the dialog is open, so the batch
    // can change under its results; invalidateResults() exists for that.
    EXPECT_FALSE(dialog().isModal());
    for (QCheckBox* box : {dialog().ssnCheck, dialog().cardCheck, dialog().emailCheck,
                           dialog().phoneCheck, dialog().dateCheck, dialog().currencyCheck})
        EXPECT_FALSE(box->isChecked()) << box->text().toStdString();
    // Nothing has been searched yet, so there is nothing to burn or to step through.
    EXPECT_FALSE(burn().isEnabled());
    EXPECT_FALSE(Access::prevButton(dialog())->isEnabled());
    EXPECT_FALSE(Access::nextButton(dialog())->isEnabled());
}

TEST_F(Studio, EveryTextItShowsHasATranslation)
{
    // The search has to leave a row, because the list of texts below reads the rule label from row
    // 0. The query gives that row; the email detector finds nothing on this page.
    batch.pages = {line(QStringLiteral("Mr smith"))};
    search(QStringLiteral("smith"), {dialog().emailCheck});

    QStringList texts = {dialog().windowTitle(), dialog().queryEdit->placeholderText(), status(),
                         burn().text()};
    for (const QGroupBox* group : dialog().findChildren<QGroupBox*>()) texts << group->title();
    for (const QAbstractButton* button : dialog().findChildren<QAbstractButton*>())
        texts << button->text();
    for (const QLabel* label : dialog().findChildren<QLabel*>()) texts << label->text();
    for (int column = 0; column < tree().columnCount(); ++column)
        texts << tree().headerItem()->text(column);
    // The page cell is filled from "  Page %1", which reads the same in French.
    texts << QStringLiteral("  Page %1") << rows()[0][1];
    for (const char* label :
         {"SSN / Tax ID", "Card / Acct #", "Email", "Phone", "Date", "Currency"})
        texts << QString::fromLatin1(label);

    // Walks the languages by number, so Vietnamese to Chinese must stay consecutive in the enum.
    // English is left out, being the language the texts are written in.
    for (int language = int(Tessivo::UiLanguage::Vietnamese);
         language <= int(Tessivo::UiLanguage::Chinese); ++language) {
        const auto uiLanguage = Tessivo::UiLanguage(language);
        // Vietnamese has a table function of its own; the other languages share phraseTable().
        const Tessivo::PhraseTable& table = uiLanguage == Tessivo::UiLanguage::Vietnamese
                                                ? Tessivo::vietnamesePhraseTable()
                                                : Tessivo::phraseTable(uiLanguage);
        // A text counts as translated if the table has it word for word or if translatePattern()
        // changes it. The second way is for texts with numbers in them, such as the status line
        // and the burn button.
        for (const QString& text : std::as_const(texts))
            EXPECT_TRUE(table.contains(text) || Tessivo::translatePattern(text, uiLanguage) != text)
                << "language " << language << " lacks \"" << text.toStdString() << '"';
    }
}

}  // namespace
