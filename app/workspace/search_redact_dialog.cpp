#include "app/workspace/search_redact_dialog.h"

#include "app/shell/icons/icon_glyph.h"
#include "app/shell/icons/themed_icon.h"
#include "app/shell/theme/app_theme_id.h"
#include "app/shell/theme/theme_palette.h"
#include "app/shell/theme/theme_style_sheets.h"
#include "app/shell/translation/ui_text_translation.h"
#include "app/shell/translation/widget_retranslation.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace Tessivo {

namespace {

QString ownStyleSheet(const ThemePalette& p)
{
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

SearchRedactDialog::SearchRedactDialog(SearchRedactCallbacks callbacks, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      callbacks(std::move(callbacks))
{
    setWindowTitle(QStringLiteral("Batch OCR Search & Smart PII Auto-Redaction"));
    resize(700, 560);
    setMinimumSize(600, 460);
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
    statusLabel->setStyleSheet(
        QStringLiteral("color: #94a3b8; font-size: 12px; font-weight: 600;"));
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
    resultTree->setColumnWidth(0, 110);
    resultTree->setColumnWidth(1, 120);
    resultTree->setColumnWidth(2, 165);
    layout->addWidget(resultTree, 1);

    auto* burnRow = new QHBoxLayout;
    auto* note = new QLabel(QStringLiteral("Permanent redaction burns 1-bit black ink AND strips "
                                           "underlying searchable OCR words."),
                            this);
    note->setStyleSheet(QStringLiteral("color: #94a3b8; font-size: 11px;"));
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
    connect(checkAllButton, &QPushButton::clicked, this, [this] { onCheckAllMatches(true); });
    connect(uncheckAllButton, &QPushButton::clicked, this, [this] { onCheckAllMatches(false); });
    connect(prevButton, &QPushButton::clicked, this, &SearchRedactDialog::onSelectPrevMatch);
    connect(nextButton, &QPushButton::clicked, this, &SearchRedactDialog::onSelectNextMatch);
    connect(resultTree, &QTreeWidget::itemSelectionChanged, this,
            &SearchRedactDialog::onResultSelectionChanged);
    connect(resultTree, &QTreeWidget::itemChanged, this, [this] { updateActionButtons(); });
    connect(burnButton, &QPushButton::clicked, this, &SearchRedactDialog::onRedactCheckedMatches);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);

    updateActionButtons();
}

SearchRedactDialog::~SearchRedactDialog() = default;

void SearchRedactDialog::invalidateResults()
{
}

void SearchRedactDialog::closeEvent(QCloseEvent* event)
{
    if (callbacks.clearHighlights) callbacks.clearHighlights();
    QDialog::closeEvent(event);
}

void SearchRedactDialog::reject()
{
    if (callbacks.clearHighlights) callbacks.clearHighlights();
    QDialog::reject();
}

void SearchRedactDialog::onRunSearch()
{
}

void SearchRedactDialog::onResultSelectionChanged()
{
}

void SearchRedactDialog::onSelectNextMatch()
{
}

void SearchRedactDialog::onSelectPrevMatch()
{
}

void SearchRedactDialog::onCheckAllMatches(bool checked)
{
    Q_UNUSED(checked);
}

void SearchRedactDialog::onRedactCheckedMatches()
{
}

void SearchRedactDialog::updateActionButtons()
{
}

}  // namespace Tessivo
