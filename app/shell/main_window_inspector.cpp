// MainWindow's right-hand inspector: the header line and the four cards of style and
// threshold, page cleanup, zone tools, and stamps, search and OCR. The controls only
// connect to the window's slots; refreshInspector moves them to the current page.

#include "app/shell/main_window.h"

#include "app/shell/dock_title_bar.h"
#include "app/shell/icons/icon_glyph.h"
#include "app/shell/icons/themed_icon.h"
#include "app/shell/inspector_card.h"

#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QDockWidget>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSlider>
#include <QToolButton>

#include <algorithm>

namespace Tessivo {

namespace {

constexpr int kInspectorIconSize = 15;
// The window's style sheet gives "mutedLabel" the theme's muted text colour.
QLabel* fieldLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("mutedLabel"));
    label->setStyleSheet(QStringLiteral("font-size: 11px;"));
    return label;
}

QComboBox* choiceCombo(const QStringList& items, int minimumContentsLength, QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    combo->addItems(items);
    combo->setMinimumContentsLength(minimumContentsLength);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return combo;
}

QPushButton* iconButton(int glyph, const QString& text, const QString& toolTip, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    setThemedIcon(button, glyph, kInspectorIconSize);
    button->setToolTip(toolTip);
    return button;
}

// One button of a card that runs a window command when clicked.
struct CommandButton {
    int glyph;
    const char* text;  // UTF-8
    const char* toolTip;
    void (MainWindow::*slot)();
};

QPushButton* commandButton(const CommandButton& row, MainWindow* window, QWidget* card)
{
    QPushButton* button =
        iconButton(row.glyph, QString::fromUtf8(row.text), QString::fromUtf8(row.toolTip), card);
    QObject::connect(button, &QPushButton::clicked, window, row.slot);
    return button;
}

// The cleanup card's buttons read as a list: text and icon on the left.
QPushButton* listCommandButton(const CommandButton& row, MainWindow* window, QWidget* card)
{
    QPushButton* button = commandButton(row, window, card);
    button->setStyleSheet(QStringLiteral("text-align: left; padding: 6px 8px;"));
    return button;
}

QGridLayout* buttonGrid()
{
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(6);
    return grid;
}

}  // namespace

// The right-hand "Enhancement && Cleanup Inspector" dock: a scrolled column of the header
// line and the four cards.
void MainWindow::buildInspectorDock()
{
    inspectorDock = new QDockWidget(QStringLiteral("Enhancement && Cleanup Inspector"), this);
    inspectorDock->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    inspectorDock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
    installDockTitleBar(inspectorDock);
    auto* scroll = new QScrollArea(inspectorDock);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setMinimumWidth(332);
    scroll->setMaximumWidth(380);

    auto* content = new QWidget(scroll);
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(8, 8, 12, 10);
    contentLayout->setSpacing(8);
    inspectorHeaderLabel =
        new QLabel(QStringLiteral("No Document Loaded — Ready for Intake"), content);
    inspectorHeaderLabel->setWordWrap(true);
    inspectorHeaderLabel->setStyleSheet(QStringLiteral(
        "background-color: #111c30; color: #cbd5e1; border: 1px solid #1e3a5f; border-radius: "
        "6px; padding: 6px 8px; font-size: 11px; font-weight: 600;"));
    inspectorBody = new QWidget(content);
    auto* bodyLayout = new QVBoxLayout(inspectorBody);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(8);
    contentLayout->addWidget(inspectorHeaderLabel);
    contentLayout->addWidget(inspectorBody);
    contentLayout->addStretch(1);

    bodyLayout->addWidget(buildStyleCard());
    bodyLayout->addWidget(buildCleanupCard());
    bodyLayout->addWidget(buildZoneToolCard());
    bodyLayout->addWidget(buildStampSearchCard());

    scroll->setWidget(content);
    inspectorDock->setWidget(scroll);
    addDockWidget(Qt::RightDockWidgetArea, inspectorDock);
}

// Card 1: the document style, the ink threshold with its presets, stroke weight and
// despeckle, and applying them to every page.
QWidget* MainWindow::buildStyleCard()
{
    QBoxLayout* layout = nullptr;
    QFrame* card =
        makeInspectorCard(QStringLiteral("1. DOCUMENT STYLE & THRESHOLD"), inspectorBody, &layout);
    layout->addWidget(fieldLabel(QStringLiteral("Document Style:"), card));
    styleCombo = choiceCombo({QStringLiteral("Crisp Text (Adaptive 1-Bit)"),
                              QStringLiteral("Clean Page (White Background)"),
                              QStringLiteral("Faded / Receipt (Contour Rebuild)")},
                             14, card);
    connect(styleCombo, &QComboBox::currentIndexChanged, this, &MainWindow::onStyleChanged);
    layout->addWidget(styleCombo);
    addThresholdControls(card, layout);
    auto* weightGrid = new QGridLayout;
    weightGrid->setHorizontalSpacing(6);
    weightGrid->setVerticalSpacing(3);
    weightGrid->addWidget(fieldLabel(QStringLiteral("Stroke Weight:"), card), 0, 0);
    weightGrid->addWidget(fieldLabel(QStringLiteral("Despeckle:"), card), 0, 1);
    strokeCombo = choiceCombo(
        {QStringLiteral("Thin (Crisp)"), QStringLiteral("Normal"), QStringLiteral("Bold")}, 8,
        card);
    connect(strokeCombo, &QComboBox::currentIndexChanged, this, &MainWindow::onStrokeChanged);
    despeckleCombo = choiceCombo({QStringLiteral("Off"), QStringLiteral("Light (1 px)"),
                                  QStringLiteral("Medium (2 px)"), QStringLiteral("Heavy (3 px)")},
                                 8, card);
    connect(despeckleCombo, &QComboBox::currentIndexChanged, this, &MainWindow::onDespeckleChanged);
    weightGrid->addWidget(strokeCombo, 1, 0);
    weightGrid->addWidget(despeckleCombo, 1, 1);
    layout->addLayout(weightGrid);
    applyToAllButton =
        iconButton(IconGlyph::ApplyToAll, QStringLiteral("Apply Style && Threshold to All Pages"),
                   QStringLiteral("Apply the active Style, Stroke, Despeckle, and "
                                  "Threshold across every page in the batch"),
                   card);
    connect(applyToAllButton, &QPushButton::clicked, this, &MainWindow::onApplyToAllPages);
    layout->addWidget(applyToAllButton);
    return card;
}

// The threshold's value badge, slider and the Light, Medium and Dark presets, added to the
// style card's `layout`.
void MainWindow::addThresholdControls(QWidget* card, QBoxLayout* layout)
{
    auto* thresholdRow = new QHBoxLayout;
    thresholdRow->addWidget(fieldLabel(QStringLiteral("Ink Threshold:"), card));
    thresholdRow->addStretch(1);
    thresholdValueLabel = new QLabel(QStringLiteral("128"), card);
    thresholdValueLabel->setStyleSheet(
        QStringLiteral("background-color: #0e7490; color: #ffffff; font-weight: 700; font-size: "
                       "11px; padding: 1px 8px; border-radius: 9px;"));
    thresholdRow->addWidget(thresholdValueLabel);
    layout->addLayout(thresholdRow);
    thresholdSlider = new QSlider(Qt::Horizontal, card);
    thresholdSlider->setRange(15, 245);
    thresholdSlider->setValue(128);
    connect(thresholdSlider, &QSlider::sliderPressed, this, &MainWindow::beginThresholdDrag);
    connect(thresholdSlider, &QSlider::valueChanged, this, &MainWindow::onThresholdSliderChanged);
    connect(thresholdSlider, &QSlider::sliderReleased, this, &MainWindow::finishThresholdDrag);
    layout->addWidget(thresholdSlider);
    auto* presetRow = new QHBoxLayout;
    presetRow->setSpacing(5);
    const char* const presetNames[] = {"Light", "Medium", "Dark"};
    for (int level = 0; level < 3; ++level) {
        auto* preset = new QPushButton(QString::fromLatin1(presetNames[level]), card);
        connect(preset, &QPushButton::clicked, this,
                [this, level] { applyThresholdPreset(level); });
        presetRow->addWidget(preset, 1);
    }
    layout->addLayout(presetRow);
}

// Card 2: the scope radios, the eight page cleanups in two columns, blank-page removal and
// the cleanup checklist.
QWidget* MainWindow::buildCleanupCard()
{
    QBoxLayout* layout = nullptr;
    QFrame* card =
        makeInspectorCard(QStringLiteral("2. SMART PAGE CLEANUP"), inspectorBody, &layout);
    auto* scopeRow = new QHBoxLayout;
    scopeRow->addWidget(fieldLabel(QStringLiteral("Scope:"), card));
    // Both radios are children of the card, so they exclude each other.
    scopeSelectedRadio = new QRadioButton(QStringLiteral("Selected"), card);
    scopeSelectedRadio->setChecked(true);
    scopeAllRadio = new QRadioButton(QStringLiteral("All Pages"), card);
    scopeRow->addWidget(scopeSelectedRadio);
    scopeRow->addWidget(scopeAllRadio);
    scopeRow->addStretch(1);
    layout->addLayout(scopeRow);
    const CommandButton cells[] = {
        {IconGlyph::RotateLeft, "Rotate 90° L", "Rotate 90° counter-clockwise (Ctrl+L)",
         &MainWindow::onRotateLeft},
        {IconGlyph::RotateRight, "Rotate 90° R", "Rotate 90° clockwise (Ctrl+R)",
         &MainWindow::onRotateRight},
        {IconGlyph::AutoOrient, "Auto-Orient",
         "Detect sideways or upside-down text and rotate upright", &MainWindow::onAutoOrientSmart},
        {IconGlyph::Deskew, "Auto-Deskew", "Detect skew angle and straighten text lines (Ctrl+D)",
         &MainWindow::onAutoDeskewSmart},
        {IconGlyph::CleanBorders, "Clean Borders",
         "Whiten dark scanner margins without changing page size",
         &MainWindow::onCleanBordersSmart},
        {IconGlyph::CropBorders, "Crop Borders", "Trim outer dark scanner borders tightly",
         &MainWindow::onAutoCropBordersSmart},
        {IconGlyph::PunchHoles, "Punch Holes", "Fill circular 2/3-hole binder marks along margins",
         &MainWindow::onRemovePunchHolesSmart},
        {IconGlyph::BleedThrough, "Bleed-Through",
         "Suppress faint reverse-side duplex ink show-through",
         &MainWindow::onSuppressBleedThroughSmart},
    };
    QGridLayout* cleanupGrid = buttonGrid();
    for (int i = 0; i < 8; ++i)
        cleanupGrid->addWidget(listCommandButton(cells[i], this, card), i / 2, i % 2);
    layout->addLayout(cleanupGrid);
    const CommandButton batchCommands[] = {
        {IconGlyph::RemoveBlank, "Remove Blank Pages from Batch",
         "Detect and discard blank separator/duplex sheets across the batch",
         &MainWindow::onRemoveBlankPages},
        {IconGlyph::Checklist, "Multi-Step Cleanup Checklist...",
         "Open full Page Cleanup & Auto-Import rules checklist (Ctrl+Shift+K)",
         &MainWindow::onPageCleanupPanelDialog},
    };
    for (const CommandButton& row : batchCommands)
        layout->addWidget(listCommandButton(row, this, card));
    return card;
}

// Card 3: buttons over the Edit menu's canvas tool actions, and the hint line of the tool
// in use.
QWidget* MainWindow::buildZoneToolCard()
{
    QBoxLayout* layout = nullptr;
    QFrame* card =
        makeInspectorCard(QStringLiteral("3. INTERACTIVE ZONE TOOLS"), inspectorBody, &layout);
    QGridLayout* toolGrid = buttonGrid();
    QAction* const tools[] = {panAction, cropAction, eraseAction, redactAction};
    for (int i = 0; i < 4; ++i) {
        if (!tools[i]) continue;
        auto* toolButton = new QToolButton(card);
        toolButton->setDefaultAction(tools[i]);
        toolButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        toolButton->setIconSize(QSize(kInspectorIconSize, kInspectorIconSize));
        toolButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        toolGrid->addWidget(toolButton, i / 2, i % 2);
    }
    layout->addLayout(toolGrid);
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
QWidget* MainWindow::buildStampSearchCard()
{
    QBoxLayout* layout = nullptr;
    QFrame* card = makeInspectorCard(QStringLiteral("4. STAMPS, SEARCH & PII REDACTION"),
                                     inspectorBody, &layout);
    auto* stampRow = new QHBoxLayout;
    stampRow->setSpacing(6);
    QPushButton* stamp = commandButton(
        {IconGlyph::Stamp, "Bates / Stamp...",
         "Configure Bates numbering or legal endorsements (Ctrl+B)", &MainWindow::onStampDialog},
        this, card);
    auto* quickStamp = new QPushButton(QStringLiteral("Quick Stamp"), card);
    quickStamp->setToolTip(
        QStringLiteral("Apply saved Bates / endorsement stamp across batch (Ctrl+Shift+B)"));
    connect(quickStamp, &QPushButton::clicked, this, &MainWindow::onQuickStampBatch);
    stampRow->addWidget(stamp, 1);
    stampRow->addWidget(quickStamp, 0);
    layout->addLayout(stampRow);
    const CommandButton commands[] = {
        {IconGlyph::Search, "Search Batch && Auto-Redact PII...",
         "Search keywords/regex across batch or auto-detect & redact SSNs, Cards, Emails, Phones "
         "(Ctrl+F / Ctrl+Shift+R)",
         &MainWindow::onOpenPiiRedactDialog},
        {IconGlyph::OcrText, "Inspect & Copy Page OCR Text",
         "Run selected OCR engine on active page and copy text to clipboard (Ctrl+Shift+C)",
         &MainWindow::onCopyPageOcrText},
        {IconGlyph::Checklist, "Summarize Document & Key Facts...",
         "Extract document type, key facts, dates, totals, and top highlights 100% offline "
         "(Ctrl+Shift+U)",
         &MainWindow::onSummarizeDocument},
    };
    for (const CommandButton& row : commands) layout->addWidget(commandButton(row, this, card));
    addOcrEngineControls(card, layout);
    return card;
}

// The OCR engine's label, combo and "Models..." button, added to the stamp card's `layout`.
void MainWindow::addOcrEngineControls(QWidget* card, QBoxLayout* layout)
{
    auto* engineLabel = new QLabel(QStringLiteral("OCR / Neural ICR Engine:"), card);
    engineLabel->setStyleSheet(QStringLiteral("font-size: 11px; margin-top: 2px;"));
    layout->addWidget(engineLabel);
    auto* engineRow = new QHBoxLayout;
    engineRow->setSpacing(5);
    ocrEngineCombo = new QComboBox(card);
    ocrEngineCombo->addItem(QStringLiteral("Windows OCR (Fast)"), 0);
    ocrEngineCombo->addItem(QStringLiteral("Neural ICR (Print + Handwriting)"), 1);
    ocrEngineCombo->addItem(QStringLiteral("Auto (Neural if Ready)"), 2);
    ocrEngineCombo->setToolTip(
        QStringLiteral("Choose Windows built-in OCR or Tessivo Offline "
                       "Neural ICR (print + cursive handwriting)"));
    // Selected before it is connected: building the dock never changes the OCR settings.
    ocrEngineCombo->setCurrentIndex(std::max(0, ocrEngineCombo->findData(ocrSettings.engine)));
    connect(ocrEngineCombo, &QComboBox::currentIndexChanged, this, &MainWindow::onOcrEngineChanged);
    modelsButton = new QPushButton(QStringLiteral("Models..."), card);
    modelsButton->setToolTip(
        QStringLiteral("Download or verify offline Neural ICR model pack "
                       "(~85 MB) or configure ICR preferences"));
    connect(modelsButton, &QPushButton::clicked, this, &MainWindow::onManageOcrModels);
    // Models installed before this start show as ready at once.
    updateModelsButton();
    engineRow->addWidget(ocrEngineCombo, 1);
    engineRow->addWidget(modelsButton, 0);
    layout->addLayout(engineRow);
}

}  // namespace Tessivo
