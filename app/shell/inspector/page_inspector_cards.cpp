// PageInspector's four cards: their controls, each connected to the inspector's signals.

#include "app/shell/inspector/page_inspector.h"

#include "app/shell/icons/icon_glyph.h"
#include "app/shell/icons/themed_icon.h"
#include "app/shell/inspector/inspector_card.h"

#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QToolButton>

#include <algorithm>

namespace Tessivo {

namespace {

// Shared by the themed push buttons and the zone tool buttons, so that icons line up across the
// cards. In device-independent pixels.
constexpr int kInspectorIconSize = 15;

// The window's style sheet gives "mutedLabel" the theme's muted text colour.
QLabel* fieldLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("mutedLabel"));
    label->setStyleSheet(QStringLiteral("font-size: 11px;"));
    return label;
}

// A combo whose preferred width comes from a character count instead of its longest item, so a
// long entry cannot widen the inspector's column. Adding the first item selects row 0 and emits
// currentIndexChanged; callers connect afterwards, so filling the combo is not reported as a
// choice.
QComboBox* choiceCombo(const QStringList& items, int minimumContentsLength, QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    combo->addItems(items);
    combo->setMinimumContentsLength(minimumContentsLength);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return combo;
}

// The icon goes through setThemedIcon, which records it on the button, so redrawThemedIcons can
// recolour it after a theme switch.
QPushButton* iconButton(int glyph, const QString& text, const QString& toolTip, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    setThemedIcon(button, glyph, kInspectorIconSize);
    button->setToolTip(toolTip);
    return button;
}

// One button of a card that emits a request of the inspector when clicked.
struct CommandButton {
    int glyph;
    // Kept as raw literals and converted with fromUtf8 in commandButton. The degree sign of
    // "Rotate 90° L" takes two bytes in UTF-8, so a Latin-1 conversion would show an extra
    // character.
    const char* text;  // UTF-8
    const char* toolTip;
    // The inspector signal that a click emits, held as a member pointer so that a table row can
    // name it.
    void (PageInspector::*request)();
};

// Connects the click straight to the signal named in the row, with no slot between; the checked
// flag that clicked carries is dropped because the signal takes no argument. Nothing keeps a
// reference to `row` after the call, so a temporary or a local table will do.
QPushButton* commandButton(const CommandButton& row, PageInspector* inspector, QWidget* card)
{
    QPushButton* button =
        iconButton(row.glyph, QString::fromUtf8(row.text), QString::fromUtf8(row.toolTip), card);
    QObject::connect(button, &QPushButton::clicked, inspector, row.request);
    return button;
}

// The cleanup card's buttons read as a list: text and icon on the left.
QPushButton* listCommandButton(const CommandButton& row, PageInspector* inspector, QWidget* card)
{
    QPushButton* button = commandButton(row, inspector, card);
    button->setStyleSheet(QStringLiteral("text-align: left; padding: 6px 8px;"));
    return button;
}

// The grid is created without a parent and belongs to nobody until the caller passes it to
// addLayout, which gives it to the card.
QGridLayout* buttonGrid()
{
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(6);
    return grid;
}

}  // namespace

// Card 1: the document style, the ink threshold with its presets, stroke weight and
// despeckle, and applying them to every page.
QWidget* PageInspector::buildStyleCard(QWidget* body)
{
    // Receives the card's own layout, which already holds the title, so what is added here lands
    // below it in the order of the calls.
    QBoxLayout* layout = nullptr;
    QFrame* card =
        makeInspectorCard(QStringLiteral("1. DOCUMENT STYLE & THRESHOLD"), body, &layout);
    layout->addWidget(fieldLabel(QStringLiteral("Document Style:"), card));
    // The row is the style number that styleIndex returns, styleChanged carries and showStyle
    // selects. Reordering these items would change the meaning of the styles stored in pages.
    styleCombo = choiceCombo({QStringLiteral("Crisp Text (Adaptive 1-Bit)"),
                              QStringLiteral("Clean Page (White Background)"),
                              QStringLiteral("Faded / Receipt (Contour Rebuild)")},
                             14, card);
    // Connected only once the items are in, so the first selection made while filling does not
    // emit styleChanged.
    connect(styleCombo, &QComboBox::currentIndexChanged, this, &PageInspector::styleChanged);
    layout->addWidget(styleCombo);
    addThresholdControls(card, layout);
    auto* weightGrid = new QGridLayout;
    weightGrid->setHorizontalSpacing(6);
    weightGrid->setVerticalSpacing(3);
    weightGrid->addWidget(fieldLabel(QStringLiteral("Stroke Weight:"), card), 0, 0);
    weightGrid->addWidget(fieldLabel(QStringLiteral("Despeckle:"), card), 0, 1);
    // The rows are the stroke numbers 0 to 2, so their order matters just as for the styles.
    strokeCombo = choiceCombo(
        {QStringLiteral("Thin (Crisp)"), QStringLiteral("Normal"), QStringLiteral("Bold")}, 8,
        card);
    connect(strokeCombo, &QComboBox::currentIndexChanged, this, &PageInspector::strokeChanged);
    // The row is the despeckle number, and here it matches the size in the label: 0 is off, 1 is 1
    // px, 3 is 3 px. The upper bound 3 in despeckleIndex depends on these four items.
    despeckleCombo = choiceCombo({QStringLiteral("Off"), QStringLiteral("Light (1 px)"),
                                  QStringLiteral("Medium (2 px)"), QStringLiteral("Heavy (3 px)")},
                                 8, card);
    connect(despeckleCombo, &QComboBox::currentIndexChanged, this,
            &PageInspector::despeckleChanged);
    // Each combo sits in the same column as its label, one row below it.
    weightGrid->addWidget(strokeCombo, 1, 0);
    weightGrid->addWidget(despeckleCombo, 1, 1);
    layout->addLayout(weightGrid);
    // This text lasts until the first showBatch, which puts the page count in it and enables or
    // disables the button.
    applyToAllButton =
        iconButton(IconGlyph::ApplyToAll, QStringLiteral("Apply Style && Threshold to All Pages"),
                   QStringLiteral("Apply the active Style, Stroke, Despeckle, and "
                                  "Threshold across every page in the batch"),
                   card);
    connect(applyToAllButton, &QPushButton::clicked, this, &PageInspector::applyToAllRequested);
    layout->addWidget(applyToAllButton);
    return card;
}

// The threshold's value badge, slider and the Light, Medium and Dark presets, added to the
// style card's `layout`.
void PageInspector::addThresholdControls(QWidget* card, QBoxLayout* layout)
{
    auto* thresholdRow = new QHBoxLayout;
    thresholdRow->addWidget(fieldLabel(QStringLiteral("Ink Threshold:"), card));
    thresholdRow->addStretch(1);
    // Has to agree with the slider's starting value below, since the slider does not update this
    // label by itself.
    thresholdValueLabel = new QLabel(QStringLiteral("128"), card);
    thresholdValueLabel->setStyleSheet(
        QStringLiteral("background-color: #0e7490; color: #ffffff; font-weight: 700; font-size: "
                       "11px; padding: 1px 8px; border-radius: 9px;"));
    thresholdRow->addWidget(thresholdValueLabel);
    layout->addLayout(thresholdRow);
    thresholdSlider = new QSlider(Qt::Horizontal, card);
    // The range must come before the value: a new slider runs from 0 to 99 and would cut 128 down
    // to 99. Both are set before the connections, so building the card emits no thresholdChanged.
    thresholdSlider->setRange(kThresholdMin, kThresholdMax);
    thresholdSlider->setValue(128);
    // Holding the handle gives thresholdDragStarted, a run of thresholdChanged while it moves,
    // then thresholdDragFinished. Arrow keys and the mouse wheel change the value without the
    // first and last, so a receiver cannot count on a finish after each change.
    connect(thresholdSlider, &QSlider::sliderPressed, this, &PageInspector::thresholdDragStarted);
    connect(thresholdSlider, &QSlider::valueChanged, this, &PageInspector::thresholdChanged);
    connect(thresholdSlider, &QSlider::sliderReleased, this, &PageInspector::thresholdDragFinished);
    layout->addWidget(thresholdSlider);
    auto* presetRow = new QHBoxLayout;
    presetRow->setSpacing(5);
    // The position in this array is the level that thresholdPresetChosen carries: 0 light, 1
    // medium, 2 dark.
    const char* const presetNames[] = {"Light", "Medium", "Dark"};
    for (int level = 0; level < 3; ++level) {
        auto* preset = new QPushButton(QString::fromLatin1(presetNames[level]), card);
        // `level` is captured by value, because the loop variable is gone by the time of a click.
        // The button only emits; the slider stays where it is until the receiver shows a new
        // threshold.
        connect(preset, &QPushButton::clicked, this,
                [this, level] { emit thresholdPresetChosen(level); });
        presetRow->addWidget(preset, 1);
    }
    layout->addLayout(presetRow);
}

// Card 2: the scope radios, the eight page cleanups in two columns, blank-page removal and
// the cleanup checklist.
QWidget* PageInspector::buildCleanupCard(QWidget* body)
{
    QBoxLayout* layout = nullptr;
    QFrame* card = makeInspectorCard(QStringLiteral("2. SMART PAGE CLEANUP"), body, &layout);
    auto* scopeRow = new QHBoxLayout;
    scopeRow->addWidget(fieldLabel(QStringLiteral("Scope:"), card));
    // Both radios are children of the card, so they exclude each other.
    scopeSelectedRadio = new QRadioButton(QStringLiteral("Selected"), card);
    // The starting scope, so wholeBatchScope is false until the user picks the other radio. No
    // signal reports a change of scope; it is read when a cleanup command needs it.
    scopeSelectedRadio->setChecked(true);
    scopeAllRadio = new QRadioButton(QStringLiteral("All Pages"), card);
    scopeRow->addWidget(scopeSelectedRadio);
    scopeRow->addWidget(scopeAllRadio);
    scopeRow->addStretch(1);
    layout->addLayout(scopeRow);
    // The order here is the reading order in the grid, left to right and then down, so the two
    // rotations share the first row.
    const CommandButton cells[] = {
        {IconGlyph::RotateLeft, "Rotate 90° L", "Rotate 90° counter-clockwise (Ctrl+L)",
         &PageInspector::rotateLeftRequested},
        {IconGlyph::RotateRight, "Rotate 90° R", "Rotate 90° clockwise (Ctrl+R)",
         &PageInspector::rotateRightRequested},
        {IconGlyph::AutoOrient, "Auto-Orient",
         "Detect sideways or upside-down text and rotate upright",
         &PageInspector::autoOrientRequested},
        {IconGlyph::Deskew, "Auto-Deskew", "Detect skew angle and straighten text lines (Ctrl+D)",
         &PageInspector::autoDeskewRequested},
        {IconGlyph::CleanBorders, "Clean Borders",
         "Whiten dark scanner margins without changing page size",
         &PageInspector::cleanBordersRequested},
        {IconGlyph::CropBorders, "Crop Borders", "Trim outer dark scanner borders tightly",
         &PageInspector::cropBordersRequested},
        {IconGlyph::PunchHoles, "Punch Holes", "Fill circular 2/3-hole binder marks along margins",
         &PageInspector::punchHolesRequested},
        {IconGlyph::BleedThrough, "Bleed-Through",
         "Suppress faint reverse-side duplex ink show-through",
         &PageInspector::bleedThroughRequested},
    };
    QGridLayout* cleanupGrid = buttonGrid();
    // The bound has to match the length of `cells`. i / 2 gives the row and i % 2 the column:
    // entry 5, Crop Borders, goes to row 2, column 1.
    for (int i = 0; i < 8; ++i)
        cleanupGrid->addWidget(listCommandButton(cells[i], this, card), i / 2, i % 2);
    layout->addLayout(cleanupGrid);
    // These go into the card's vertical layout instead of the grid, so each takes the full width.
    const CommandButton batchCommands[] = {
        {IconGlyph::RemoveBlank, "Remove Blank Pages from Batch",
         "Detect and discard blank separator/duplex sheets across the batch",
         &PageInspector::removeBlankPagesRequested},
        {IconGlyph::Checklist, "Multi-Step Cleanup Checklist...",
         "Open full Page Cleanup & Auto-Import rules checklist (Ctrl+Shift+K)",
         &PageInspector::cleanupChecklistRequested},
    };
    for (const CommandButton& row : batchCommands)
        layout->addWidget(listCommandButton(row, this, card));
    return card;
}

// Card 3: buttons over the canvas tool actions, and the hint line of the tool in use.
QWidget* PageInspector::buildZoneToolCard(QWidget* body, const std::array<QAction*, 4>& zoneTools)
{
    QBoxLayout* layout = nullptr;
    QFrame* card = makeInspectorCard(QStringLiteral("3. INTERACTIVE ZONE TOOLS"), body, &layout);
    QGridLayout* toolGrid = buttonGrid();
    for (int i = 0; i < 4; ++i) {
        // A missing action leaves its cell empty and the others stay put: without the crop action
        // at index 1, erase at index 2 is still in row 1, column 0.
        if (!zoneTools[i]) continue;
        auto* toolButton = new QToolButton(card);
        // The button takes its text, icon, tool tip, and enabled and checked state from the action
        // and triggers it when clicked, so no signal of the inspector is involved. A later change
        // of the action's icon, as after a theme switch, shows on the button too.
        toolButton->setDefaultAction(zoneTools[i]);
        toolButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        toolButton->setIconSize(QSize(kInspectorIconSize, kInspectorIconSize));
        // Lets the buttons grow to fill their grid column; a tool button otherwise keeps to its
        // preferred width.
        toolButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        toolGrid->addWidget(toolButton, i / 2, i % 2);
    }
    layout->addLayout(toolGrid);
    // The same text as the default case of showToolHint, so the line fits the pan tool before the
    // first call of that method.
    toolHintLabel = new QLabel(
        QStringLiteral("Drag to pan • Scroll wheel to zoom • Hold Space to peek Original scan."),
        card);
    toolHintLabel->setWordWrap(true);
    toolHintLabel->setObjectName(QStringLiteral("mutedLabel"));
    toolHintLabel->setStyleSheet(QStringLiteral("font-size: 10px; padding-top: 2px;"));
    layout->addWidget(toolHintLabel);
    return card;
}

// Card 4: stamping, batch search and redaction, the page's OCR text, the document summary,
// and the OCR engine with its models.
QWidget* PageInspector::buildStampSearchCard(QWidget* body, int ocrEngine)
{
    QBoxLayout* layout = nullptr;
    QFrame* card =
        makeInspectorCard(QStringLiteral("4. STAMPS, SEARCH & PII REDACTION"), body, &layout);
    auto* stampRow = new QHBoxLayout;
    stampRow->setSpacing(6);
    // The row is a temporary that lives until the end of this statement, which is long enough
    // because commandButton copies what it needs.
    QPushButton* stamp = commandButton({IconGlyph::Stamp, "Bates / Stamp...",
                                        "Configure Bates numbering or legal endorsements (Ctrl+B)",
                                        &PageInspector::stampDialogRequested},
                                       this, card);
    auto* quickStamp = new QPushButton(QStringLiteral("Quick Stamp"), card);
    quickStamp->setToolTip(
        QStringLiteral("Apply saved Bates / endorsement stamp across batch (Ctrl+Shift+B)"));
    connect(quickStamp, &QPushButton::clicked, this, &PageInspector::quickStampRequested);
    // The stretch factors give spare width to the stamp button, while Quick Stamp stays at its
    // preferred width.
    stampRow->addWidget(stamp, 1);
    stampRow->addWidget(quickStamp, 0);
    layout->addLayout(stampRow);
    const CommandButton commands[] = {
        {IconGlyph::Search, "Search Batch && Auto-Redact PII...",
         "Search keywords/regex across batch or auto-detect & redact SSNs, Cards, Emails, Phones "
         "(Ctrl+F / Ctrl+Shift+R)",
         &PageInspector::searchRedactRequested},
        {IconGlyph::OcrText, "Inspect & Copy Page OCR Text",
         "Run selected OCR engine on active page and copy text to clipboard (Ctrl+Shift+C)",
         &PageInspector::pageOcrTextRequested},
        {IconGlyph::Checklist, "Summarize Document & Key Facts...",
         "Extract document type, key facts, dates, totals, and top highlights 100% offline "
         "(Ctrl+Shift+U)",
         &PageInspector::summaryRequested},
    };
    for (const CommandButton& row : commands) layout->addWidget(commandButton(row, this, card));
    // Comes last so that the engine controls stand below the command buttons.
    addOcrEngineControls(card, layout, ocrEngine);
    return card;
}

// The OCR engine's label, combo and "Models..." button, added to the stamp card's `layout`.
void PageInspector::addOcrEngineControls(QWidget* card, QBoxLayout* layout, int ocrEngine)
{
    auto* engineLabel = new QLabel(QStringLiteral("OCR / Neural ICR Engine:"), card);
    engineLabel->setStyleSheet(QStringLiteral("font-size: 11px; margin-top: 2px;"));
    layout->addWidget(engineLabel);
    auto* engineRow = new QHBoxLayout;
    engineRow->setSpacing(5);
    ocrEngineCombo = new QComboBox(card);
    // The second argument is the engine number, stored as item data. It equals the row here, but
    // selecting and reporting both go through the data, so items can be moved or inserted without
    // changing what an engine number means.
    ocrEngineCombo->addItem(QStringLiteral("Windows OCR (Fast)"), 0);
    ocrEngineCombo->addItem(QStringLiteral("Neural ICR (Print + Handwriting)"), 1);
    ocrEngineCombo->addItem(QStringLiteral("Auto (Neural if Ready)"), 2);
    ocrEngineCombo->setToolTip(
        QStringLiteral("Choose Windows built-in OCR or Tessivo Offline "
                       "Neural ICR (print + cursive handwriting)"));
    // Selected before it is connected: building the dock never changes the OCR settings.
    ocrEngineCombo->setCurrentIndex(std::max(0, ocrEngineCombo->findData(ocrEngine)));
    // The signal gives a row, which is turned into the engine number before it is passed on. Row
    // -1 means that nothing is selected and has no item data; without the check it would be
    // reported as engine 0.
    connect(ocrEngineCombo, &QComboBox::currentIndexChanged, this, [this](int row) {
        if (row >= 0) emit ocrEngineChanged(ocrEngineCombo->itemData(row).toInt());
    });
    // The label of the not-ready state, which showModelsReady switches.
    modelsButton = new QPushButton(QStringLiteral("Models..."), card);
    modelsButton->setToolTip(
        QStringLiteral("Download or verify offline Neural ICR model pack "
                       "(~85 MB) or configure ICR preferences"));
    connect(modelsButton, &QPushButton::clicked, this, &PageInspector::modelsRequested);
    engineRow->addWidget(ocrEngineCombo, 1);
    engineRow->addWidget(modelsButton, 0);
    layout->addLayout(engineRow);
}

}  // namespace Tessivo
