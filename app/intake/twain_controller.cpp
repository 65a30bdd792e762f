#include "app/intake/twain_controller.h"

#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QSettings>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include "app/intake/simulated_scan_page.h"

namespace Tessivo {

namespace {

const QString kLastSelectedKey = QStringLiteral("scanner/lastSelected");

QSettings settingsStore()
{
    return QSettings(QStringLiteral("Orvane Labs"), QStringLiteral("TessivoEnterprise"));
}

enum class SourceKind { simulated, bridge, wia, nativeTwain };

}  // namespace

TwainController::TwainController(QObject* parent) : QObject(parent)
{
    listingThread_.setMaxThreadCount(1);
    connect(&backgroundListingWatcher_, &QFutureWatcherBase::finished, this,
            &TwainController::finishBackgroundListing);
}

TwainController::~TwainController() = default;

bool TwainController::initialize(WId parentWindow)
{
    if (busy_) return false;
    // A list that is still coming would otherwise replace this newer one when it arrives.
    finishBackgroundListing();
    parentWindow_ = parentWindow;
    applyListing(listSources(parentWindow));
    emit scannerStatusChanged(QStringLiteral("Ready (%1)").arg(selectedSource_));
    return true;
}

void TwainController::listSourcesInBackground(WId parentWindow)
{
    if (busy_ || listing_) return;
    parentWindow_ = parentWindow;
    listing_ = true;
    backgroundListing_ =
        QtConcurrent::run(&listingThread_, &TwainController::listSources, parentWindow);
    backgroundListingWatcher_.setFuture(backgroundListing_);
}

void TwainController::finishBackgroundListing()
{
    if (!listing_) return;
    listing_ = false;
    applyListing(backgroundListing_.result());
    emit sourcesListed();
}

TwainController::SourceListing TwainController::listSources(WId parentWindow)
{
    // The scanner services hold one session per process (SANE's state is global), and two
    // windows may list at once.
    static QMutex oneListingAtATime;
    const QMutexLocker lock(&oneListingAtATime);
    SourceListing listing;
    enumerateNativeTwainSources(listing, parentWindow);
    enumerateBridgeSources(listing);
    enumerateWiaDevices(listing);
    listing.sourceNames.append(kVirtualFeederEntry);
    listing.sourceNames.append(kVirtualFlatbedEntry);
    return listing;
}

void TwainController::applyListing(SourceListing listing)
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

void TwainController::SourceListing::add(QHash<QString, QString>& kind, const QString& entry,
                                         const QString& target)
{
    if (kind.contains(entry)) return;
    kind.insert(entry, target);
    sourceNames.append(entry);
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
