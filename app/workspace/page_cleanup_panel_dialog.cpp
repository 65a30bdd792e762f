/*
 * Builds a three-part checklist from a set of starting choices and turns the state of its widgets
 * back into the same kind of structure on request. The constructor creates the widgets and
 * connects the buttons; both apply buttons emit one signal, and a receiver then calls choices() to
 * learn what was picked. Combo boxes and check boxes are matched to their fields by position, so
 * the order in which they are built and the order in which they are read must change together. The
 * owner can disable the buttons while it works.
 */
#include "app/workspace/page_cleanup_panel_dialog.h"

#include "app/shell/theme/app_theme_id.h"
#include "app/shell/theme/theme_style_sheets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace Tessivo {

namespace {

// The operations in the order the panel lists them; `choices()` reads them back by position.
enum Operation { Orient, Deskew, CleanBorders, CropBorders, PunchHoles, BleedThrough, Blank };

// Fills a combo box and selects `index`, pulled into the list's range: with three items, 7 selects
// entry 2 and -1 selects entry 0. `items` must not be empty, because the clamp's upper bound would
// then be -1, below its lower one.
QComboBox* makeCombo(const QStringList& items, int index, QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    combo->addItems(items);
    combo->setCurrentIndex(std::clamp(index, 0, static_cast<int>(items.size()) - 1));
    return combo;
}

}  // namespace

// Builds the three groups from top to bottom, then the button row. `selectedCount` and `pageCount`
// are used only here, for the scope labels and the starting scope, so they do not follow later
// changes in the batch.
PageCleanupPanelDialog::PageCleanupPanelDialog(const PageCleanupChoices& initial, int selectedCount,
                                               int pageCount, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Page Cleanup & Document Style Checklist"));
    setMinimumWidth(470);
    setStyleSheet(dialogStyleSheet(currentThemeId()));
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(10);

    auto* styleGroup = new QGroupBox(QStringLiteral("1. Document Style & Restoration"), this);
    auto* styleLayout = new QVBoxLayout(styleGroup);
    // An entry's position is the value choices() returns as the style index, so reordering these
    // texts changes what a stored index means. The same holds for the stroke and despeckle lists.
    styleCombo = makeCombo({QStringLiteral("Crisp Text (Adaptive 1-Bit)"),
                            QStringLiteral("Clean Page (White Background)"),
                            QStringLiteral("Faded / Receipt (Contour Rebuild)")},
                           initial.styleIndex, styleGroup);
    strokeCombo = makeCombo(
        {QStringLiteral("Thin (Crisp)"), QStringLiteral("Normal"), QStringLiteral("Bold")},
        initial.strokeIndex, styleGroup);
    despeckleCombo = makeCombo({QStringLiteral("Off"), QStringLiteral("Light (1 px)"),
                                QStringLiteral("Medium (2 px)"), QStringLiteral("Heavy (3 px)")},
                               initial.despeckleIndex, styleGroup);
    auto* styleRow = new QHBoxLayout;
    styleRow->addWidget(new QLabel(QStringLiteral("Style:"), styleGroup));
    styleRow->addWidget(styleCombo, 1);
    styleLayout->addLayout(styleRow);
    auto* strokeRow = new QHBoxLayout;
    strokeRow->addWidget(new QLabel(QStringLiteral("Stroke:"), styleGroup));
    strokeRow->addWidget(strokeCombo, 1);
    strokeRow->addSpacing(8);
    strokeRow->addWidget(new QLabel(QStringLiteral("Despeckle:"), styleGroup));
    strokeRow->addWidget(despeckleCombo, 1);
    styleLayout->addLayout(strokeRow);
    layout->addWidget(styleGroup);

    auto* operationGroup =
        new QGroupBox(QStringLiteral("2. Cleanup Operations (Select Any Combination)"), this);
    auto* operationLayout = new QVBoxLayout(operationGroup);
    // Must stay in the order of the Operation enum, which choices() uses as the index: Orient is 0
    // and Blank is 6, matching the first and last text.
    const QString operationTexts[7] = {
        QStringLiteral("Auto-Orient Upright (0° / 90° / 180°)"),
        QStringLiteral("Auto-Deskew Page"),
        QStringLiteral("Clean Dark Scanner Borders"),
        QStringLiteral("Auto-Crop Dark Borders"),
        QStringLiteral("Remove Binder Punch Holes"),
        QStringLiteral("Suppress Duplex Bleed-Through"),
        QStringLiteral("Remove Blank Pages from Batch"),
    };
    for (int i = 0; i < 7; ++i) {
        operationBoxes[i] = new QCheckBox(operationTexts[i], operationGroup);
        operationLayout->addWidget(operationBoxes[i]);
    }
    auto* scopeRow = new QHBoxLayout;
    scopeRow->addWidget(new QLabel(QStringLiteral("Apply to:"), operationGroup));
    // A selection of none or one is labelled as the current page; the count appears from two pages
    // up.
    selectionRadio = new QRadioButton(
        selectedCount < 2 ? QStringLiteral("Current Page")
                          : QStringLiteral("Selected Pages (%1)").arg(selectedCount),
        operationGroup);
    // The two radio buttons share a parent, so Qt lets only one of them be checked. Five pages
    // with one selected start on all pages; five pages with three selected, or a batch of a single
    // page, start on the other button.
    allPagesRadio =
        new QRadioButton(QStringLiteral("All Loaded Pages (%1)").arg(pageCount), operationGroup);
    (pageCount > 1 && selectedCount <= 1 ? allPagesRadio : selectionRadio)->setChecked(true);
    scopeRow->addWidget(selectionRadio);
    scopeRow->addWidget(allPagesRadio);
    scopeRow->addStretch();
    operationLayout->addLayout(scopeRow);
    layout->addWidget(operationGroup);

    auto* importGroup =
        new QGroupBox(QStringLiteral("3. Auto-Cleanup on Future Import / Scan"), this);
    auto* importLayout = new QVBoxLayout(importGroup);
    const QString importTexts[5] = {
        QStringLiteral("Auto-Orient on Import / Scan"),
        QStringLiteral("Auto-Deskew on Import / Scan"),
        QStringLiteral("Auto-Clean Dark Borders on Import / Scan"),
        QStringLiteral("Auto-Remove Punch Holes on Import / Scan"),
        QStringLiteral("Auto-Skip Blank Pages on Import / Scan"),
    };
    // Paired with importTexts by position: entry i sets the box labelled by text i, and choices()
    // reads the same five positions back. A new import option needs its place in all three, and a
    // larger importBoxes array.
    const bool importChecked[5] = {initial.importAutoOrient, initial.importAutoDeskew,
                                   initial.importCleanBorders, initial.importPunchHoles,
                                   initial.importSkipBlank};
    for (int i = 0; i < 5; ++i) {
        importBoxes[i] = new QCheckBox(importTexts[i], importGroup);
        importBoxes[i]->setChecked(importChecked[i]);
        importLayout->addWidget(importBoxes[i]);
    }
    layout->addWidget(importGroup);

    auto* buttonRow = new QHBoxLayout;
    applyButton = new QPushButton(QStringLiteral("Apply (Keep Open)"), this);
    closeButton = new QPushButton(QStringLiteral("Close"), this);
    // The doubled ampersand shows as a single one; Qt takes a lone `&` in button text as a
    // shortcut marker.
    applyCloseButton = new QPushButton(QStringLiteral("Apply && Close"), this);
    // Set on the button itself, so these colours take precedence over the dialog's own style
    // sheet.
    applyCloseButton->setStyleSheet(
        QStringLiteral("background-color: #0284c7; color: white; border-color: #38bdf8;"));
    buttonRow->addWidget(applyButton);
    buttonRow->addStretch();
    buttonRow->addWidget(closeButton);
    buttonRow->addWidget(applyCloseButton);
    layout->addLayout(buttonRow);

    // Forwards the click straight to the signal and leaves the panel open, so the user can change
    // the choices and apply again.
    connect(applyButton, &QPushButton::clicked, this, &PageCleanupPanelDialog::applyRequested);
    // Closes without emitting applyRequested, so edits made since the last apply are not
    // announced.
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    // The signal goes out before accept(), so a directly connected receiver has read the choices
    // and returned before the panel closes.
    connect(applyCloseButton, &QPushButton::clicked, this, [this] {
        emit applyRequested();
        accept();
    });
}

// Reads the widgets afresh on each call and keeps no copy, so a receiver of applyRequested gets
// the state at the moment it asks.
PageCleanupChoices PageCleanupPanelDialog::choices() const
{
    PageCleanupChoices c;
    c.styleIndex = styleCombo->currentIndex();
    c.strokeIndex = strokeCombo->currentIndex();
    c.despeckleIndex = despeckleCombo->currentIndex();
    c.autoOrient = operationBoxes[Orient]->isChecked();
    c.autoDeskew = operationBoxes[Deskew]->isChecked();
    c.cleanBorders = operationBoxes[CleanBorders]->isChecked();
    c.cropBorders = operationBoxes[CropBorders]->isChecked();
    c.punchHoles = operationBoxes[PunchHoles]->isChecked();
    c.bleedThrough = operationBoxes[BleedThrough]->isChecked();
    c.removeBlankPages = operationBoxes[Blank]->isChecked();
    // False stands for the other radio button, that is the selected pages or the current page.
    c.allPages = allPagesRadio->isChecked();
    // The import boxes have no enum; the numbers 0 to 4 follow the order of importTexts in the
    // constructor.
    c.importAutoOrient = importBoxes[0]->isChecked();
    c.importAutoDeskew = importBoxes[1]->isChecked();
    c.importCleanBorders = importBoxes[2]->isChecked();
    c.importPunchHoles = importBoxes[3]->isChecked();
    c.importSkipBlank = importBoxes[4]->isChecked();
    return c;
}

// Covers Close as well as both apply buttons. The combo and check boxes stay editable, so
// choices() may return something different while the buttons are disabled. Each disabling call
// needs a later enabling one, since nothing in this class turns the buttons on again.
void PageCleanupPanelDialog::setButtonsEnabled(bool enabled)
{
    for (QPushButton* button : {applyButton, closeButton, applyCloseButton})
        button->setEnabled(enabled);
}

}  // namespace Tessivo
