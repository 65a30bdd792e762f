// SearchRedactDialog: the modeless "Batch OCR Search & Smart PII Auto-Redaction" window.
// It searches the OCR text of every page for a keyword or regular expression and for six
// kinds of personal data, lists each hit rectangle as a checkable row with its page, rule,
// text and context, previews the hits on the page canvas and burns the checked ones into
// the pages.
//
// The dialog never touches the batch: everything goes through the SearchRedactCallbacks the
// search feature hands it (SearchRedactionFeature). The page text, the hit
// rectangles and the context come from search_page_text.h, the personal-data rules from
// the core's desktop rule set through pii_text_adapter.h. GUI thread only.
#pragma once

#include "core/recognition/qt/ocr_page_result.h"

#include <QDialog>
#include <QList>
#include <QMap>
#include <QRect>
#include <QString>

#include <functional>

class QCheckBox;
class QCloseEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace Tessivo {

struct SearchPageText;

// The main window's side of the studio. Any member may be empty; the dialog then skips the
// step that needs it (a missing pageCount counts as 0 pages, missing pageWords as no words).
struct SearchRedactCallbacks {
    // Number of pages in the batch.
    std::function<int()> pageCount;
    // Makes sure every page has valid OCR, with `parent` as the parent of any progress
    // window, then calls `then` on the GUI thread, possibly later from the event loop, with
    // false to stop the search (busy, cancelled).
    std::function<void(QWidget* parent, std::function<void(bool ready)> then)> prepareOcr;
    // The OCR words of page `page` (zero based); empty for an unknown page. No side effects.
    std::function<QList<OcrWordBox>(int page)> pageWords;
    // Shows page `page` with all its hit rectangles (page pixels) and `focused` drawn apart.
    std::function<void(int page, const QList<QRect>& rects, const QRect& focused)> preview;
    // Burns the rectangles (page pixels, by zero-based page) into the pages, then calls
    // `done` on the GUI thread, possibly later from the event loop, with the number of pages
    // changed and which they are (a cancelled burn leaves the others alone); -1 and none when
    // the main window is busy.
    std::function<void(const QMap<int, QList<QRect>>& rectsByPage,
                       std::function<void(int pagesChanged, const QList<int>& burnedPages)> done)>
        redact;
    // Removes every hit highlight from the canvas.
    std::function<void()> clearHighlights;
};

// One result row: one rectangle of one hit.
struct SearchMatch {
    int page = 0;         // zero based
    QString rule;         // the rule's label, e.g. "Search Query", "Email"
    QString matchedText;  // the hit's characters, whitespace simplified
    QString context;      // a short snippet around the hit
    QRect rect;           // page pixels
};

class SearchRedactDialog : public QDialog {
    Q_OBJECT

public:
    // Builds the window (not shown) as a child of `parent`; takes the callbacks.
    SearchRedactDialog(SearchRedactCallbacks callbacks, QWidget* parent);
    ~SearchRedactDialog() override;

    // Drops every result row and the canvas highlights because the batch changed under
    // them. The main window calls it after every change of pages, their order, images,
    // redactions or OCR words. Nothing while there are no rows and the batch has pages.
    void invalidateResults();

    // The query and the detector boxes; the main window focuses the query and ticks the
    // detectors of PII mode directly.
    QLineEdit* queryEdit = nullptr;
    QCheckBox* caseSensitiveCheck = nullptr;
    QCheckBox* wholeWordsCheck = nullptr;
    QCheckBox* regexCheck = nullptr;
    QCheckBox* ssnCheck = nullptr;
    QCheckBox* cardCheck = nullptr;
    QCheckBox* emailCheck = nullptr;
    QCheckBox* phoneCheck = nullptr;
    QCheckBox* dateCheck = nullptr;
    QCheckBox* currencyCheck = nullptr;

    // Removes the canvas highlights, then rejects as any dialog; results are kept.
    void reject() override;

protected:
    // Removes the canvas highlights, then closes as any dialog; results are kept.
    void closeEvent(QCloseEvent* event) override;

private slots:
    void onRunSearch();
    void onResultSelectionChanged();
    void onSelectNextMatch();
    void onSelectPrevMatch();
    void onCheckAllMatches(bool checked);
    void onRedactCheckedMatches();

private:
    struct SearchRule;
    // The search itself over every page's OCR words, once they are ready; fills the results.
    void searchPages(const QList<SearchRule>& rules);

    // Appends one rule per ticked detector, in the order the rows should prefer them.
    void appendDetectorRules(QList<SearchRule>& rules) const;
    // Adds the rows of every hit of `rule` on `page`; returns the number of rows added.
    int searchPage(const SearchRule& rule, int page, const SearchPageText& pageText);
    // Appends the rows of one hit of `rule` on `page`: the characters start .. start +
    // length of the page text, one row per line rectangle that no earlier row of that page
    // already holds. Returns the number of rows added; 0 for a span outside the text.
    int addMatchRows(const QString& rule, int page, const SearchPageText& pageText, int start,
                     int length);
    // Whether a row of `page` already holds exactly `rect`.
    bool holdsRect(int page, const QRect& rect) const;
    // The end of a burn (SearchRedactCallbacks::redact's `done`).
    void takeBurnResult(int pagesChanged, const QList<int>& burnedPages);
    // Prev and Next need two rows; the burn button needs a checked row and shows the count.
    void updateActionButtons();
    // Shows `text` (English) in the status line, translated.
    void showStatus(const QString& text);
    // showStatus for the outcome of a search or burn, which invalidateResults replaces.
    void showOutcome(const QString& text);

    SearchRedactCallbacks callbacks;
    QList<SearchMatch> matches;  // row i of resultTree shows matches[i]
    QLabel* statusLabel = nullptr;
    QTreeWidget* resultTree = nullptr;
    QPushButton* prevButton = nullptr;
    QPushButton* nextButton = nullptr;
    QPushButton* burnButton = nullptr;
    bool statusShowsOutcome = false;

    friend class SearchRedactDialogTestAccess;
};

}  // namespace Tessivo
