/*
 * Turns a typed query and the ticked detectors into search rules, runs them over the OCR text of
 * each page and lists the hit rectangles as checkable rows, whose checked ones can be burned. The
 * tree and `matches` are parallel lists: top-level row i describes `matches[i]`, so whatever adds
 * or removes on one side must do the same on the other. A search runs from onRunSearch through the
 * OCR callback to searchPages; a burn runs from onRedactCheckedMatches through the redact callback
 * to takeBurnResult. Both callbacks may answer later, so they hold the dialog by QPointer. The
 * batch and the canvas are reached only through `callbacks`, each tested before use because it may
 * be unset.
 */
#include "app/workspace/search_redact_dialog.h"

#include "app/shell/icons/icon_glyph.h"
#include "app/shell/icons/themed_icon.h"
#include "app/shell/prompts.h"
#include "app/shell/theme/app_theme_id.h"
#include "app/shell/theme/theme_palette.h"
#include "app/shell/theme/theme_style_sheets.h"
#include "app/shell/translation/ui_text_translation.h"
#include "app/shell/translation/widget_retranslation.h"
#include "app/workspace/search/pii_text_adapter.h"
#include "app/workspace/search/search_page_text.h"
#include "core/analysis/pii/pii_category.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace Tessivo {

namespace {

// Stays in English in the rule and in `matches`; addMatchRows translates it only for the row's
// cell.
constexpr char kQueryRule[] = "Search Query";

QString ownStyleSheet(const ThemePalette& p)
{
    // The two literals are filled by separate arg() calls, so the numbering starts again: %1 is
    // the control background in the first and the panel background in the second.
    return QStringLiteral(
               "QTreeWidget { background: %1; color: %2; border: 1px solid %3; "
               "border-radius: 6px; alternate-background-color: %4; }"
               "QTreeWidget::item { padding: 4px 2px; }"
               "QTreeWidget::item:selected { background: %5; color: %6; }"
               "QPushButton#searchBtn { background: %7; color: #ffffff; border-color: %8; "
               "padding: 6px 18px; }"
               "QPushButton#searchBtn:hover { background: %9; }")
               .arg(p.controlBackground, p.textPrimary, p.controlBorder, p.panelBackground,
                    p.selectionBackground, p.selectionText, p.primaryButton, p.accent,
                    p.primaryButtonHover) +
           QStringLiteral(
               "QPushButton#redactBtn { background: #b91c1c; color: #ffffff; "
               "border-color: #ef4444; padding: 7px 16px; }"
               "QPushButton#redactBtn:hover { background: #991b1b; }"
               "QPushButton#redactBtn:disabled { background: %1; color: %2; border-color: %3; }")
               .arg(p.panelBackground, p.textMuted, p.controlBorder);
}

}  // namespace

// `category` decides which half counts: non-zero sends the page text to the detectors and leaves
// `pattern` unused, zero runs `pattern`. Rules are copied into the OCR callback, so a search uses
// the options as they stood when it was started.
struct SearchRedactDialog::SearchRule {
    QString label;               // shown in the rows
    QRegularExpression pattern;  // the query's; empty for a detector
    int category = 0;            // a detector's PiiCategory bit; 0 for the query
};

// Builds the widgets from top to bottom and connects them last, so no handler runs against a
// half-built dialog. Within the body `callbacks` names the moved-from parameter, not the member;
// code added here must use `this->callbacks`.
SearchRedactDialog::SearchRedactDialog(SearchRedactCallbacks callbacks, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      callbacks(std::move(callbacks))
{
    setWindowTitle(QStringLiteral("Batch OCR Search & Smart PII Auto-Redaction"));
    resize(700, 560);
    setMinimumSize(600, 460);
    // The dialog's own rules come second so that they win over shared rules of equal specificity.
    // The theme is read here once, while building.
    setStyleSheet(dialogStyleSheet(currentThemeId()) +
                  ownStyleSheet(themePalette(currentThemeId())));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(8);

    auto* queryGroup =
        new QGroupBox(QStringLiteral("1. Keyword or Regex Search Across Batch"), this);
    auto* queryLayout = new QVBoxLayout(queryGroup);
    queryLayout->setSpacing(6);
    auto* queryRow = new QHBoxLayout;
    queryEdit = new QLineEdit(queryGroup);
    queryEdit->setPlaceholderText(
        QStringLiteral("Enter name, account #, case ID, phrase, or regex (optional if PII "
                       "presets are checked)..."));
    queryRow->addWidget(queryEdit, 1);
    auto* searchButton = new QPushButton(QStringLiteral("Scan & Find Matches"), queryGroup);
    searchButton->setIcon(makeIcon(IconGlyph::Search, 15));
    searchButton->setIconSize(QSize(15, 15));
    // ownStyleSheet selects the button by this name; renaming only one of the two loses its
    // colours. The same holds for `redactBtn` below.
    searchButton->setObjectName(QStringLiteral("searchBtn"));
    searchButton->setDefault(true);
    queryRow->addWidget(searchButton);
    queryLayout->addLayout(queryRow);
    auto* optionRow = new QHBoxLayout;
    caseSensitiveCheck = new QCheckBox(QStringLiteral("Case-sensitive"), queryGroup);
    wholeWordsCheck = new QCheckBox(QStringLiteral("Whole words"), queryGroup);
    regexCheck = new QCheckBox(QStringLiteral("Regular expression"), queryGroup);
    optionRow->addWidget(caseSensitiveCheck);
    optionRow->addWidget(wholeWordsCheck);
    optionRow->addWidget(regexCheck);
    optionRow->addStretch();
    queryLayout->addLayout(optionRow);
    layout->addWidget(queryGroup);

    auto* detectorGroup = new QGroupBox(
        QStringLiteral("2. Smart PII & Sensitive Data Detectors (1-Click Batch Scan)"), this);
    auto* grid = new QGridLayout(detectorGroup);
    grid->setHorizontalSpacing(14);
    grid->setVerticalSpacing(6);
    ssnCheck = new QCheckBox(QStringLiteral("SSN / Tax ID (XXX-XX-XXXX)"), detectorGroup);
    cardCheck = new QCheckBox(QStringLiteral("Credit Card / 13–19 Digit Acct #"), detectorGroup);
    emailCheck = new QCheckBox(QStringLiteral("Email Addresses"), detectorGroup);
    phoneCheck = new QCheckBox(QStringLiteral("Phone Numbers"), detectorGroup);
    dateCheck = new QCheckBox(QStringLiteral("Dates (DOB / MM/DD/YYYY)"), detectorGroup);
    currencyCheck = new QCheckBox(QStringLiteral("Currency Amounts ($X,XXX.XX)"), detectorGroup);
    grid->addWidget(ssnCheck, 0, 0);
    grid->addWidget(cardCheck, 0, 1);
    grid->addWidget(emailCheck, 0, 2);
    grid->addWidget(phoneCheck, 1, 0);
    grid->addWidget(dateCheck, 1, 1);
    grid->addWidget(currencyCheck, 1, 2);
    layout->addWidget(detectorGroup);

    auto* navigationRow = new QHBoxLayout;
    statusLabel = new QLabel(QStringLiteral("Enter a search term or select PII detectors above, "
                                            "then click Scan & Find Matches."),
                             this);
    // Long outcomes and translations wrap onto a second line instead of being cut.
    statusLabel->setWordWrap(true);
    statusLabel->setObjectName(QStringLiteral("mutedLabel"));
    statusLabel->setStyleSheet(QStringLiteral("font-size: 12px; font-weight: 600;"));
    navigationRow->addWidget(statusLabel, 1);
    auto* checkAllButton = new QPushButton(QStringLiteral("Check All"), this);
    auto* uncheckAllButton = new QPushButton(QStringLiteral("Uncheck All"), this);
    prevButton = new QPushButton(QStringLiteral("◀ Prev"), this);
    nextButton = new QPushButton(QStringLiteral("Next ▶"), this);
    navigationRow->addWidget(checkAllButton);
    navigationRow->addWidget(uncheckAllButton);
    navigationRow->addWidget(prevButton);
    navigationRow->addWidget(nextButton);
    layout->addLayout(navigationRow);

    // Sorting must stay off, as it is by default: a sorted tree would no longer have row i
    // describe `matches[i]`, and the wrong rectangles would be previewed and burned.
    resultTree = new QTreeWidget(this);
    resultTree->setColumnCount(4);
    // Item views are not translated by the widget passes.
    resultTree->setHeaderLabels({translateUiText(QStringLiteral("Redact / Page")),
                                 translateUiText(QStringLiteral("Rule / Type")),
                                 translateUiText(QStringLiteral("Matched Text")),
                                 translateUiText(QStringLiteral("Context"))});
    resultTree->setRootIsDecorated(false);
    resultTree->setAlternatingRowColors(true);
    resultTree->setSelectionMode(QAbstractItemView::SingleSelection);
    resultTree->header()->setStretchLastSection(true);
    // Translated headers may be longer than the English ones the widths were chosen for.
    const int widths[] = {110, 120, 165};
    // Only the first three columns get a width, since the last one stretches. A header needing 140
    // px in the 110 px column gets 140; one needing 80 keeps 110.
    for (int column = 0; column < 3; ++column)
        resultTree->setColumnWidth(
            column, std::max(widths[column], resultTree->header()->sectionSizeHint(column)));
    layout->addWidget(resultTree, 1);

    auto* burnRow = new QHBoxLayout;
    auto* note = new QLabel(QStringLiteral("Permanent redaction burns 1-bit black ink AND strips "
                                           "underlying searchable OCR words."),
                            this);
    note->setWordWrap(true);
    note->setObjectName(QStringLiteral("mutedLabel"));
    note->setStyleSheet(QStringLiteral("font-size: 11px;"));
    burnRow->addWidget(note, 1);
    burnButton = new QPushButton(QStringLiteral("Burn Permanent Redactions (0)"), this);
    burnButton->setIcon(makeIcon(IconGlyph::Redact, 15));
    burnButton->setIconSize(QSize(15, 15));
    burnButton->setObjectName(QStringLiteral("redactBtn"));
    burnRow->addWidget(burnButton);
    auto* closeButton = new QPushButton(QStringLiteral("Close"), this);
    burnRow->addWidget(closeButton);
    layout->addLayout(burnRow);

    connect(searchButton, &QPushButton::clicked, this, &SearchRedactDialog::onRunSearch);
    connect(queryEdit, &QLineEdit::returnPressed, this, &SearchRedactDialog::onRunSearch);
    // A lambda gives the wanted value; connected directly, the slot would receive the button's own
    // clicked(bool) argument instead.
    connect(checkAllButton, &QPushButton::clicked, this, [this] { onCheckAllMatches(true); });
    connect(uncheckAllButton, &QPushButton::clicked, this, [this] { onCheckAllMatches(false); });
    connect(prevButton, &QPushButton::clicked, this, &SearchRedactDialog::onSelectPrevMatch);
    connect(nextButton, &QPushButton::clicked, this, &SearchRedactDialog::onSelectNextMatch);
    connect(resultTree, &QTreeWidget::itemSelectionChanged, this,
            &SearchRedactDialog::onResultSelectionChanged);
    // Fires when the user ticks a row, and also for each check state set from code, which is why
    // onCheckAllMatches blocks the tree's signals.
    connect(resultTree, &QTreeWidget::itemChanged, this, [this] { updateActionButtons(); });
    connect(burnButton, &QPushButton::clicked, this, &SearchRedactDialog::onRedactCheckedMatches);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);

    // With no rows yet, this disables the previous, next and burn buttons.
    updateActionButtons();
}

SearchRedactDialog::~SearchRedactDialog() = default;

// The page numbers and rectangles in `matches` describe the batch as it was searched, so a page
// change drops them all rather than trying to move them.
void SearchRedactDialog::invalidateResults()
{
    if (!resultTree) return;
    // An unset callback counts as an empty batch. With count 0 the early return below is not
    // taken, so the status changes to "Batch is empty." even when no search was made.
    const int count = callbacks.pageCount ? callbacks.pageCount() : 0;
    // The opening hint stays; an outcome (found, burned, cancelled) is stale once pages change,
    // even when no row is left.
    if (count != 0 && matches.isEmpty() && resultTree->topLevelItemCount() == 0 &&
        !statusShowsOutcome)
        return;

    matches.clear();
    {
        // Clearing the tree also clears its selection, which would otherwise call
        // onResultSelectionChanged in the middle of the reset.
        const QSignalBlocker blocker(resultTree);
        resultTree->clear();
    }
    if (callbacks.clearHighlights) callbacks.clearHighlights();
    showStatus(count != 0
                   ? QStringLiteral("Batch pages changed — click Scan & Find Matches to refresh.")
                   : QStringLiteral("Batch is empty."));
    // showStatus leaves this flag alone, so it is reset by hand. The next page change then finds
    // no rows and no outcome and returns early, keeping the message.
    statusShowsOutcome = false;
    updateActionButtons();
}

// Takes the hits off the canvas when the window is closed. QDialog::closeEvent rejects a visible
// dialog, so reject() may clear them a second time; the callback has to bear repeated calls.
void SearchRedactDialog::closeEvent(QCloseEvent* event)
{
    if (callbacks.clearHighlights) callbacks.clearHighlights();
    QDialog::closeEvent(event);
}

// Escape comes here without a close event, so the highlights must be cleared here as well.
void SearchRedactDialog::reject()
{
    if (callbacks.clearHighlights) callbacks.clearHighlights();
    QDialog::reject();
}

// Checks the pages, the query and the rules before anything is dropped: `matches` is cleared only
// in searchPages, so an early return or a cancelled OCR run leaves the previous rows usable.
void SearchRedactDialog::onRunSearch()
{
    const int pagesBefore = callbacks.pageCount ? callbacks.pageCount() : 0;
    if (pagesBefore <= 0) {
        showMessage(this, QMessageBox::Information, QStringLiteral("Find & Redact"),
                    QStringLiteral("Scan or open document pages before searching."));
        return;
    }

    QList<SearchRule> rules;
    const QString query = queryEdit->text().trimmed();
    if (!query.isEmpty()) {
        // Without the regex option the query is taken literally: "a.b" becomes "a\.b" and does not
        // match "axb".
        QString pattern = regexCheck->isChecked() ? query : QRegularExpression::escape(query);
        // Lookarounds rather than \b, which needs a word character at the edge of the query: "#12"
        // is found in "No #12," but "cat" is not found in "concat". The (?:...) group keeps both
        // conditions around the whole of a pattern such as "a|b"; without it each would bind to
        // one alternative only.
        if (wholeWordsCheck->isChecked())
            pattern = QStringLiteral("(?<!\\w)(?:%1)(?!\\w)").arg(pattern);
        // Makes \w cover letters beyond ASCII, so a whole-word search for "caf" does not hit
        // "café".
        QRegularExpression::PatternOptions options = QRegularExpression::UseUnicodePropertiesOption;
        if (!caseSensitiveCheck->isChecked()) options |= QRegularExpression::CaseInsensitiveOption;
        QRegularExpression expression(pattern, options);
        if (!expression.isValid()) {
            showMessage(this, QMessageBox::Warning, QStringLiteral("Invalid Regular Expression"),
                        QStringLiteral("Regex error: %1").arg(expression.errorString()));
            return;
        }
        rules.append({QString::fromLatin1(kQueryRule), expression, 0});
    }
    // Detectors go after the query. Rules run in list order and a rectangle is listed once, so one
    // found by both is shown under the query's label.
    appendDetectorRules(rules);
    if (rules.isEmpty()) {
        showMessage(
            this, QMessageBox::Information, QStringLiteral("Find & Redact"),
            QStringLiteral("Type a search keyword or enable at least one Smart PII detector."));
        return;
    }
    // Without an OCR step the search uses whatever words the pages already have.
    if (!callbacks.prepareOcr) {
        searchPages(rules);
        return;
    }
    // The indexing may end after this returns; the dialog may be gone by then.
    callbacks.prepareOcr(this, [self = QPointer<SearchRedactDialog>(this), rules](bool ready) {
        if (!self) return;
        if (ready) {
            self->searchPages(rules);
            return;
        }
        // Nothing has been cleared at this point, so the old rows and their preview still work.
        self->showOutcome(
            QStringLiteral("Search cancelled before every page had OCR text; the "
                           "previous results are kept."));
    });
}

// Rebuilds `matches` and the tree together, page by page in ascending order; holdsRect relies on
// that order.
void SearchRedactDialog::searchPages(const QList<SearchRule>& rules)
{
    matches.clear();
    // Keeps the selection handler from running while the two lists are being emptied and refilled.
    resultTree->blockSignals(true);
    resultTree->clear();
    // Read afresh, because the OCR run may have ended long after onRunSearch counted the pages.
    const int count = callbacks.pageCount ? callbacks.pageCount() : 0;
    int pagesWithHits = 0;
    for (int page = 0; page < count; ++page) {
        const QList<OcrWordBox> words =
            callbacks.pageWords ? callbacks.pageWords(page) : QList<OcrWordBox>();
        // A page may still have no words after the OCR step; it adds no rows but still counts in
        // the total reported below.
        if (words.isEmpty()) continue;
        // Built once per page and shared by the rules, so the offsets they find all refer to the
        // same text and spans.
        const SearchPageText pageText = buildPageText(words);
        if (pageText.text.isEmpty()) continue;
        // Counts rows, not hits: a hit that spanToRects splits into two rectangles adds 2. The
        // number of matches reported below is likewise the number of rectangles.
        int rowsOnPage = 0;
        for (const SearchRule& rule : rules) rowsOnPage += searchPage(rule, page, pageText);
        if (rowsOnPage > 0) ++pagesWithHits;
    }
    resultTree->blockSignals(false);

    if (!matches.isEmpty()) {
        showOutcome(QStringLiteral("Found %1 match(es) across %2 of %3 page(s) — click any row to "
                                   "inspect.")
                        .arg(matches.size())
                        .arg(pagesWithHits)
                        .arg(count));
        // Signals are on again by now, so selecting the first row runs onResultSelectionChanged
        // and shows that hit on the canvas.
        resultTree->setCurrentItem(resultTree->topLevelItem(0));
    } else {
        showOutcome(QStringLiteral("0 matches found across %1 page(s).").arg(count));
        // No row gets selected here, so no preview would replace the highlights of an earlier
        // search.
        if (callbacks.clearHighlights) callbacks.clearHighlights();
    }
    updateActionButtons();
}

// Adds one rule per ticked box. The table's order is also the priority: when two detectors yield
// the same rectangle, the earlier one names the row.
void SearchRedactDialog::appendDetectorRules(QList<SearchRule>& rules) const
{
    // The query options never reach the detectors: the desktop rule set has its own.
    const struct {
        const QCheckBox* box;
        const char* label;
        int category;
    } detectors[] = {
        {ssnCheck, "SSN / Tax ID", TessivoCore::PiiSsnEin},
        {cardCheck, "Card / Acct #", TessivoCore::PiiCard},
        {emailCheck, "Email", TessivoCore::PiiEmail},
        {phoneCheck, "Phone", TessivoCore::PiiPhone},
        {dateCheck, "Date", TessivoCore::PiiDate},
        {currencyCheck, "Currency", TessivoCore::PiiCurrency},
    };
    for (const auto& detector : detectors) {
        if (detector.box->isChecked())
            rules.append({QString::fromLatin1(detector.label), {}, detector.category});
    }
}

// Applies one rule to one page and returns the number of rows added, which may be lower than the
// number of hits when rectangles are already listed and higher when a hit has several.
int SearchRedactDialog::searchPage(const SearchRule& rule, int page, const SearchPageText& pageText)
{
    int rows = 0;
    if (rule.category != 0) {
        for (const auto& [start, length] : findPersonalData(rule.category, pageText.text))
            rows += addMatchRows(rule.label, page, pageText, start, length);
        return rows;
    }
    QRegularExpressionMatchIterator it = rule.pattern.globalMatch(pageText.text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const int start = int(match.capturedStart());
        const int length = int(match.capturedLength());
        // A pattern such as "x*" also matches the empty string between characters; such a hit
        // covers no text to mark.
        if (start < 0 || length == 0) continue;
        rows += addMatchRows(rule.label, page, pageText, start, length);
    }
    return rows;
}

// Lists one hit as a row for each of its rectangles, all with the same text and context but
// checked, previewed and burned separately. Returns the number of rows added.
int SearchRedactDialog::addMatchRows(const QString& rule, int page, const SearchPageText& pageText,
                                     int start, int length)
{
    // Refuses a range that leaves the text: with 10 characters, start 8 and length 3 would end at
    // 11, so nothing is added.
    if (start < 0 || length <= 0 || start + length > pageText.text.size()) return 0;
    // Turns line breaks and runs of spaces into single spaces, so the hit fits on one line of the
    // row.
    const QString matchedText = pageText.text.mid(start, length).simplified();
    const QString context = contextSnippet(pageText.text, start, length);
    // The template is translated before the number goes in, so one translation serves all pages.
    // Page index 0 is shown as 1.
    const QString pageCell = translateUiText(QStringLiteral("  Page %1")).arg(page + 1);
    const QString ruleCell = translateUiText(rule);

    int added = 0;
    // The end is exclusive: start 5 and length 4 ask for the range 5 to 9.
    for (const QRect& rect : spanToRects(pageText.spans, start, start + length)) {
        if (holdsRect(page, rect)) continue;
        // The match and its row are appended in the same pass, after the duplicate test, which
        // keeps their indexes equal.
        matches.append({page, rule, matchedText, context, rect});
        auto* item = new QTreeWidgetItem({pageCell, ruleCell, matchedText, context});
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Rows start checked, so a burn takes each hit the user has not unticked.
        item->setCheckState(0, Qt::Checked);
        item->setToolTip(3, context);
        resultTree->addTopLevelItem(item);
        ++added;
    }
    return added;
}

// Compares for exact equality: rectangles that merely overlap are both kept, each with its own
// row.
bool SearchRedactDialog::holdsRect(int page, const QRect& rect) const
{
    // Pages are searched in order, so the rows of `page` are the last ones.
    for (auto it = matches.crbegin(); it != matches.crend() && it->page == page; ++it)
        if (it->rect == rect) return true;
    return false;
}

// Shows the selected hit with the other hits of its page, checked or not, the selected one passed
// as the focus.
void SearchRedactDialog::onResultSelectionChanged()
{
    // Gives -1 when there is no current item, and the range test below then skips the preview.
    const int row = resultTree->indexOfTopLevelItem(resultTree->currentItem());
    if (row >= 0 && row < matches.size() && callbacks.preview) {
        const int page = matches[row].page;
        QList<QRect> rects;
        for (const SearchMatch& match : std::as_const(matches))
            if (match.page == page) rects.append(match.rect);
        callbacks.preview(page, rects, matches[row].rect);
    }
    updateActionButtons();
}

// Wraps round: from row 4 of 5, (4 + 1) % 5 is 0. Without a current row the index is -1, which
// leads to row 0. The early return also keeps the remainder from dividing by zero. The preview
// follows from the selection signal.
void SearchRedactDialog::onSelectNextMatch()
{
    const int rows = resultTree->topLevelItemCount();
    if (rows == 0) return;
    const int current = resultTree->indexOfTopLevelItem(resultTree->currentItem());
    resultTree->setCurrentItem(resultTree->topLevelItem((current + 1) % rows));
}

void SearchRedactDialog::onSelectPrevMatch()
{
    const int rows = resultTree->topLevelItemCount();
    if (rows == 0) return;
    const int current = resultTree->indexOfTopLevelItem(resultTree->currentItem());
    // Both the first row (0) and no current row (-1) lead to the last one.
    resultTree->setCurrentItem(resultTree->topLevelItem(current <= 0 ? rows - 1 : current - 1));
}

void SearchRedactDialog::onCheckAllMatches(bool checked)
{
    {
        // With signals on, each changed row would call updateActionButtons, which itself walks
        // through all rows; blocked, one call at the end is enough.
        const QSignalBlocker blocker(resultTree);
        for (int row = 0; row < resultTree->topLevelItemCount(); ++row)
            resultTree->topLevelItem(row)->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    }
    updateActionButtons();
}

// Gathers the checked rectangles by page, asks for confirmation and hands them to the redact
// callback. The rows stay listed until takeBurnResult learns which pages were burned.
void SearchRedactDialog::onRedactCheckedMatches()
{
    const int rows = resultTree->topLevelItemCount();
    const int matchCount = int(matches.size());
    QMap<int, QList<QRect>> rectsByPage;
    int regions = 0;
    for (int row = 0; row < rows && row < matchCount; ++row) {
        if (resultTree->topLevelItem(row)->checkState(0) != Qt::Checked) continue;
        // Grouping by page also gives the page count for the question: checked rows on pages 0, 0
        // and 2 make 3 regions on 2 pages.
        rectsByPage[matches[row].page].append(matches[row].rect);
        ++regions;
    }
    if (regions == 0 || !callbacks.redact) return;

    MessagePrompt question;
    question.parent = this;
    question.icon = QMessageBox::Question;
    question.title = QStringLiteral("Confirm Permanent Batch Redaction");
    question.text = QStringLiteral(
                        "Permanently black-out %1 checked region(s) across %2 page(s) and strip "
                        "their underlying searchable OCR text?\n\n(You can still Undo on "
                        "individual pages during this session before exporting.)")
                        .arg(regions)
                        .arg(rectsByPage.size());
    question.buttons = {{{}, QMessageBox::YesRole, QMessageBox::Yes},
                        {{}, QMessageBox::NoRole, QMessageBox::No}};
    // The answer is an index into `buttons`: 0 is Yes, so reordering that list would change what
    // confirms the burn.
    if (prompts().ask(question).button != 0) {
        showOutcome(QStringLiteral("Redaction cancelled; nothing was burned."));
        return;
    }

    // The question ran an event loop: the batch may have changed and dropped the rows.
    if (resultTree->topLevelItemCount() != rows || matches.size() != matchCount) {
        showMessage(
            this, QMessageBox::Warning, QStringLiteral("Batch Updated"),
            QStringLiteral("The document batch changed while confirming redaction. Please click "
                           "Scan / Search again to refresh match coordinates."));
        return;
    }

    // The burn may end later, from the event loop; the studio waits behind its progress box.
    callbacks.redact(rectsByPage, [studio = QPointer<SearchRedactDialog>(this)](
                                      int pagesChanged, const QList<int>& burnedPages) {
        if (studio) studio->takeBurnResult(pagesChanged, burnedPages);
    });
}

// Drops the checked rows of the pages burned; a cancelled burn leaves the others listed.
void SearchRedactDialog::takeBurnResult(int pagesChanged, const QList<int>& burnedPages)
{
    // A negative count means that the burn never started, so the rows and their check marks stay
    // for another try.
    if (pagesChanged < 0) {
        showMessage(
            this, QMessageBox::Warning, QStringLiteral("Batch Busy"),
            QStringLiteral("Tessivo is currently busy processing another batch operation. Please "
                           "wait for it to finish and try again."));
        return;
    }

    if (callbacks.clearHighlights) callbacks.clearHighlights();
    int regions = 0;
    {
        // Removing the current row would preview another one over the cleared canvas.
        const QSignalBlocker blocker(resultTree);
        // Goes from the last row to the first, so a removal does not shift the rows still to be
        // visited: taking out row 4 leaves row 2 where it was.
        for (int row =
                 int(std::min(matches.size(), qsizetype(resultTree->topLevelItemCount()))) - 1;
             row >= 0; --row) {
            if (resultTree->topLevelItem(row)->checkState(0) != Qt::Checked ||
                !burnedPages.contains(matches[row].page))
                continue;
            // takeTopLevelItem gives up ownership of the item, so it is deleted here; the same
            // index then leaves `matches`.
            delete resultTree->takeTopLevelItem(row);
            matches.removeAt(row);
            ++regions;
        }
    }
    showOutcome(QStringLiteral("Burned %1 permanent redaction(s) across %2 page(s). %3 unredacted "
                               "match(es) remaining.")
                    .arg(regions)
                    .arg(pagesChanged)
                    .arg(matches.size()));
    // The blocked signals reported none of the removals, so the counter and the buttons are
    // brought up to date here.
    updateActionButtons();
}

// Recounts the checked rows from the tree instead of keeping a counter, so it is right after any
// change but must be called after changes made with signals blocked. Previous and next need two
// rows, since with one they would only lead back to it.
void SearchRedactDialog::updateActionButtons()
{
    const int rows = resultTree->topLevelItemCount();
    int checkedRows = 0;
    for (int row = 0; row < rows; ++row)
        if (resultTree->topLevelItem(row)->checkState(0) == Qt::Checked) ++checkedRows;
    prevButton->setEnabled(rows > 1);
    nextButton->setEnabled(rows > 1);
    burnButton->setEnabled(checkedRows > 0);
    burnButton->setText(QStringLiteral("Burn Permanent Redactions (%1)").arg(checkedRows));
    // setText has just put the English text back, so the button is translated again.
    retranslateSingleWidget(burnButton);
}

// Sets the text only; callers that report a result go through showOutcome, so that
// invalidateResults knows the line can become stale.
void SearchRedactDialog::showStatus(const QString& text)
{
    statusLabel->setText(text);
    retranslateSingleWidget(statusLabel);
}

void SearchRedactDialog::showOutcome(const QString& text)
{
    showStatus(text);
    statusShowsOutcome = true;
}

}  // namespace Tessivo
