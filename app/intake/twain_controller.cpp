#include "app/intake/twain_controller.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QSettings>
#include <QTimer>

#include <signal.h>
#include <unistd.h>

#include <utility>

#include "app/intake/simulated_scan_page.h"

namespace Tessivo {

namespace {

const QString kLastSelectedKey = QStringLiteral("scanner/lastSelected");

QSettings settingsStore()
{
    return QSettings(QStringLiteral("Orvane Labs"), QStringLiteral("TessivoEnterprise"));
}

enum class SourceKind { simulated, bridge, wia, nativeTwain };

// The lister beside the running program when there is one there, else the one of the build
// this program comes from.
QString listerProgram()
{
    const QString beside =
        QCoreApplication::applicationDirPath() + QStringLiteral("/tessivo-scanner-lister");
    return QFileInfo(beside).isExecutable() ? beside
                                            : QStringLiteral(TESSIVO_SCANNER_LISTER_BUILD_PATH);
}

}  // namespace

TwainController::TwainController(QObject* parent) : QObject(parent)
{
}

// The lister leads a process group of its own: killing the group also ends a bridge program
// it started, which would otherwise list on for seconds after the program is gone.
TwainController::~TwainController()
{
    if (!lister_ || lister_->processId() <= 0) return;
    lister_->disconnect(this);
    ::kill(-static_cast<pid_t>(lister_->processId()), SIGKILL);
    lister_->waitForFinished(1000);
}

bool TwainController::initialize(WId parentWindow)
{
    if (busy_) return false;
    // A list that is still coming would otherwise replace this newer one when it arrives.
    finishBackgroundListing();
    parentWindow_ = parentWindow;
    startLister(false);
    applyListing(takeListerOutput());
    emit scannerStatusChanged(QStringLiteral("Ready (%1)").arg(selectedSource_));
    return true;
}

void TwainController::listSourcesInBackground(WId parentWindow)
{
    if (busy_ || listing_) return;
    parentWindow_ = parentWindow;
    listing_ = true;
    startLister(true);
}

void TwainController::startLister(bool inBackground)
{
    lister_ = new QProcess(this);
    lister_->setProgram(listerProgram());
    lister_->setArguments({QString::number(parentWindow_), bridgeProgram()});
    lister_->setStandardInputFile(QProcess::nullDevice());
    lister_->setStandardErrorFile(QProcess::nullDevice());
    lister_->setChildProcessModifier([] { ::setpgid(0, 0); });
    if (inBackground) {
        connect(lister_, &QProcess::finished, this, &TwainController::finishBackgroundListing);
        // Queued: a failed start is reported from inside start().
        connect(
            lister_, &QProcess::errorOccurred, this,
            [this](QProcess::ProcessError error) {
                if (error == QProcess::FailedToStart) finishBackgroundListing();
            },
            Qt::QueuedConnection);
    }
    lister_->start(QIODevice::ReadOnly);
}

ScannerSourceListing TwainController::takeListerOutput()
{
    QProcess* lister = std::exchange(lister_, nullptr);
    // Its signals would take the listing a second time while it is waited for here.
    lister->disconnect(this);
    if (lister->state() != QProcess::NotRunning) lister->waitForFinished(-1);
    ScannerSourceListing listing;
    if (lister->error() == QProcess::FailedToStart ||
        lister->exitStatus() != QProcess::NormalExit || lister->exitCode() != 0 ||
        !decodeScannerSourceListing(lister->readAllStandardOutput(), listing))
        listing = {};
    // Called from the lister's own signal: it is deleted once that returns.
    lister->deleteLater();
    listing.sourceNames.append(kVirtualFeederEntry);
    listing.sourceNames.append(kVirtualFlatbedEntry);
    return listing;
}

void TwainController::finishBackgroundListing()
{
    if (!listing_) return;
    listing_ = false;
    applyListing(takeListerOutput());
    emit sourcesListed();
}

void TwainController::applyListing(ScannerSourceListing listing)
{
    sourceNames_ = std::move(listing.sourceNames);
    nativeTwainSources_ = std::move(listing.nativeTwainSources);
    bridgeSources_ = std::move(listing.bridgeSources);
    wiaDevices_ = std::move(listing.wiaDevices);
    if (selectedSource_.isEmpty() || !sourceNames_.contains(selectedSource_)) {
        const QString remembered = settingsStore().value(kLastSelectedKey).toString().trimmed();
        selectedSource_ = !remembered.isEmpty() && sourceNames_.contains(remembered)
                              ? remembered
                              : sourceNames_.first();
    }
}

ScannerSourceListing TwainController::listSources(WId parentWindow, const QString& bridge)
{
    ScannerSourceListing listing;
    enumerateNativeTwainSources(listing, parentWindow);
    enumerateBridgeSources(listing, bridge);
    enumerateWiaDevices(listing);
    return listing;
}

bool TwainController::selectScanner(const QString& entry)
{
    if (!sourceNames_.contains(entry)) return false;
    selectedSource_ = entry;
    settingsStore().setValue(kLastSelectedKey, entry);
    emit scannerStatusChanged(QStringLiteral("Selected: %1").arg(entry));
    return true;
}

bool TwainController::startScan(const ScannerConfig& config)
{
    if (busy_) return false;
    // The remembered scanner may not be listed yet.
    finishBackgroundListing();
    busy_ = true;

    const QString& source = selectedSource_;
    SourceKind kind = SourceKind::simulated;
    if (source != kVirtualFeederEntry && source != kVirtualFlatbedEntry) {
        if (bridgeSources_.contains(source)) {
            kind = SourceKind::bridge;
        } else if (wiaDevices_.contains(source)) {
            kind = SourceKind::wia;
        } else if (nativeTwainSources_.contains(source)) {
            kind = SourceKind::nativeTwain;
        }
    }

    switch (kind) {
        case SourceKind::simulated:
            emit scannerStatusChanged(
                QStringLiteral("Acquiring simulated scan (%1)...").arg(source));
            QTimer::singleShot(250, this, [this, config] { acquireFromSimulator(config); });
            return true;
        case SourceKind::bridge:
            emit scannerStatusChanged(
                QStringLiteral("Opening 32-bit TWAIN scanner: %1...").arg(source));
            break;
        case SourceKind::wia:
            emit scannerStatusChanged(
                QStringLiteral("Opening WIA hardware scanner: %1...").arg(source));
            break;
        case SourceKind::nativeTwain:
            emit scannerStatusChanged(
                QStringLiteral("Opening TWAIN hardware source: %1...").arg(source));
            break;
    }

    QTimer::singleShot(50, this, [this, config, kind] {
        const QPointer<TwainController> self(this);
        bool completed = false;
        switch (kind) {
            case SourceKind::bridge:
                completed = acquireFrom32BitBridge(config);
                break;
            case SourceKind::wia:
                completed = acquireFromHardwareWia(config);
                break;
            case SourceKind::nativeTwain:
                completed = acquireFromHardwareTwain(config);
                break;
            case SourceKind::simulated:
                break;
        }
        // A path may give up before its own clean-up; never leave the controller busy.
        if (!completed && self) busy_ = false;
    });
    return true;
}

bool TwainController::failScan(const QString& message)
{
    busy_ = false;
    emit scanFailed(message);
    return false;
}

void TwainController::acquireFromSimulator(const ScannerConfig& config)
{
    const QPointer<TwainController> self(this);
    const int count = config.sourceMode == 0 || selectedSource_ == kVirtualFlatbedEntry ? 1 : 2;
    // The page's own resolution is reported, also for a request outside 100..1200 dpi.
    const int dpi = simulatedScanDpi(config.dpi);
    int delivered = 0;
    for (int page = 1; page <= count; ++page) {
        const QImage image = drawSimulatedScanPage(dpi, page, count);
        if (image.isNull()) continue;
        emit pageScanned(image, delivered++, dpi);
        if (!self) return;
    }
    busy_ = false;
    emit scanCompleted(delivered);
    if (!self) return;
    emit scannerStatusChanged(QStringLiteral("Scan complete. Ingested %1 page(s).").arg(delivered));
}

}  // namespace Tessivo
