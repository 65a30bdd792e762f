/*
 * Keeps the source list and selection, and runs one acquisition at a time. Both listing routes
 * share startLister, takeListerOutput, which waits and decodes, and applyListing, which settles
 * the selection. For a scan, startScan resolves the selected entry to a source and target, and a
 * timer calls runScan, which gives the source a ControllerScanReport that turns pages and texts
 * into signals. Slots on those signals may delete the controller, so runScan and the report watch
 * it through a QPointer.
 */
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

#include "app/intake/scan_sources/bridge_scan_source.h"
#include "app/intake/scan_sources/scan_report.h"
#include "app/intake/scan_sources/twain_scan_source.h"
#include "app/intake/scan_sources/wia_scan_source.h"

namespace Tessivo {

namespace {

const QString kLastSelectedKey = QStringLiteral("scanner/lastSelected");

// QSettings can be neither copied nor moved; this works because the returned temporary is
// constructed directly in the caller.
QSettings settingsStore()
{
    return QSettings(QStringLiteral("Orvane Labs"), QStringLiteral("TessivoEnterprise"));
}

// The lister beside the running program when there is one there, else the one of the build
// this program comes from.
QString listerProgram()
{
    const QString beside =
        QCoreApplication::applicationDirPath() + QStringLiteral("/tessivo-scanner-lister");
    return QFileInfo(beside).isExecutable() ? beside
                                            : QStringLiteral(TESSIVO_SCANNER_LISTER_BUILD_PATH);
}

// The report of one acquisition to the controller, which it outlives.
class ControllerScanReport final : public ScanReport {
public:
    explicit ControllerScanReport(TwainController* controller) : controller_(controller) {}

    bool alive() const override { return !controller_.isNull(); }
    QObject* owner() const override { return controller_.data(); }
    // Dereferences the controller unchecked, so a source must know that alive() holds before
    // calling this or status. The return value tells whether the controller survived the slots.
    bool page(const QImage& image, int dpi, bool oneBit) override
    {
        if (oneBit) {
            if (oneBitPages_ == 0) detectedDpi_ = dpi;
            ++oneBitPages_;
        }
        // The index is taken and the count raised before the slots run, so pages() already
        // includes this page while they do.
        emit controller_->pageScanned(image, pages_++, dpi);
        return alive();
    }
    bool status(const QString& text) override
    {
        emit controller_->scannerStatusChanged(text);
        return alive();
    }
    int pages() const override { return pages_; }
    int oneBitPages() const { return oneBitPages_; }
    int detectedDpi() const { return detectedDpi_; }

private:
    QPointer<TwainController> controller_;
    int pages_ = 0;
    int oneBitPages_ = 0;
    int detectedDpi_ = 0;
};

}  // namespace

TwainController::TwainController(QObject* parent)
    : QObject(parent),
      virtual_(std::make_shared<VirtualScanSource>()),
      twain_(std::make_shared<TwainScanSource>()),
      bridge_(std::make_shared<BridgeScanSource>()),
      wia_(std::make_shared<WiaScanSource>())
{
}

// The lister leads a process group of its own: killing the group also ends a bridge program
// it started, which would otherwise list on for seconds after the program is gone.
TwainController::~TwainController()
{
    // The pid check also protects this program: kill with 0 would signal its own process group.
    if (!lister_ || lister_->processId() <= 0) return;
    // Otherwise the wait below could deliver finished to a controller that is being destroyed.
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
    // Connects no signals, because takeListerOutput waits for the process right here.
    startLister(false);
    applyListing(takeListerOutput());
    emit scannerStatusChanged(QStringLiteral("Ready (%1)").arg(selectedSource_));
    return true;
}

void TwainController::listSourcesInBackground(WId parentWindow)
{
    if (busy_ || listing_) return;
    parentWindow_ = parentWindow;
    // Set before the start because finishBackgroundListing ignores calls while the flag is false.
    listing_ = true;
    startLister(true);
}

void TwainController::startLister(bool inBackground)
{
    lister_ = new QProcess(this);
    lister_->setProgram(listerProgram());
    lister_->setArguments({QString::number(parentWindow_), BridgeScanSource::program()});
    lister_->setStandardInputFile(QProcess::nullDevice());
    lister_->setStandardErrorFile(QProcess::nullDevice());
    // Runs in the child before the lister program is loaded. It makes the group ID equal to the
    // lister's pid, which the destructor needs to kill the whole group.
    lister_->setChildProcessModifier([] { ::setpgid(0, 0); });
    if (inBackground) {
        connect(lister_, &QProcess::finished, this, &TwainController::finishBackgroundListing);
        // Queued: a failed start is reported from inside start().
        connect(
            lister_, &QProcess::errorOccurred, this,
            [this](QProcess::ProcessError error) {
                // A process that never started emits no finished signal, so this is the only
                // notice; a crash is left to finished.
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
    // The start error is tested on its own because exit status and code describe only a process
    // that ran. A failed decode may leave some rows behind, hence the reset.
    if (lister->error() == QProcess::FailedToStart ||
        lister->exitStatus() != QProcess::NormalExit || lister->exitCode() != 0 ||
        !decodeScannerSourceListing(lister->readAllStandardOutput(), listing))
        listing = {};
    // Called from the lister's own signal: it is deleted once that returns.
    lister->deleteLater();
    // Added after a failed listing too, so the list is never empty and applyListing can take
    // names.first().
    listing.sourceNames.append(kVirtualFeederEntry);
    listing.sourceNames.append(kVirtualFlatbedEntry);
    return listing;
}

void TwainController::finishBackgroundListing()
{
    // Reached from the lister's signals as well as from initialize and startScan; clearing the
    // flag first makes sure one listing is taken only once.
    if (!listing_) return;
    listing_ = false;
    applyListing(takeListerOutput());
    emit sourcesListed();
}

void TwainController::applyListing(ScannerSourceListing listing)
{
    sources_ = std::move(listing);
    const QStringList& names = sources_.sourceNames;
    // The fallback is not written to the settings, so a remembered scanner that is absent now
    // stays remembered.
    if (selectedSource_.isEmpty() || !names.contains(selectedSource_)) {
        const QString remembered = settingsStore().value(kLastSelectedKey).toString().trimmed();
        selectedSource_ =
            !remembered.isEmpty() && names.contains(remembered) ? remembered : names.first();
    }
}

ScannerSourceListing TwainController::listSources(WId parentWindow, const QString& bridge)
{
    ScannerSourceListing listing;
    // This order becomes the order of sourceNames, and so decides which entry is the default when
    // none is remembered.
    TwainScanSource::list(listing, parentWindow);
    BridgeScanSource::list(listing, bridge);
    WiaScanSource::list(listing);
    return listing;
}

bool TwainController::selectScanner(const QString& entry)
{
    if (!sources_.sourceNames.contains(entry)) return false;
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
    // Set before the delay, so a second call is refused while the timer is pending.
    busy_ = true;

    // The target starts empty and is filled by sourceOf through its reference; it stays empty for
    // virtual and native TWAIN sources.
    ScanJob job{selectedSource_, {}, config, parentWindow_};
    const std::shared_ptr<ScanSource> source = sourceOf(job.entry, job.target);
    emit scannerStatusChanged(source->openingStatus(job.entry));
    // With this as context, the timer never fires once the controller is deleted.
    QTimer::singleShot(source->startDelayMs(), this, [this, source, job] { runScan(source, job); });
    return true;
}

std::shared_ptr<ScanSource> TwainController::sourceOf(const QString& entry, QString& target) const
{
    if (entry == kVirtualFeederEntry || entry == kVirtualFlatbedEntry) return virtual_;
    if (sources_.bridgeSources.contains(entry)) {
        target = sources_.bridgeSources.value(entry);
        return bridge_;
    }
    if (sources_.wiaDevices.contains(entry)) {
        target = sources_.wiaDevices.value(entry);
        return wia_;
    }
    if (sources_.nativeTwainSources.contains(entry)) return twain_;
    // Reached when the selection is in no list, such as the empty one before the first listing.
    return virtual_;
}

// The source and the job are copies: the controller, with this timer's function, may be
// deleted while the acquisition runs.
void TwainController::runScan(const std::shared_ptr<ScanSource>& source, const ScanJob& job)
{
    const std::shared_ptr<ScanSource> running = source;
    const ScanJob copy = job;
    const QPointer<TwainController> self(this);
    ControllerScanReport report(this);
    const ScanOutcome outcome = running->acquire(copy, report);
    if (!self) return;
    // Cleared before the closing signals so that a slot on them can start the next scan at once.
    busy_ = false;
    if (outcome.end == ScanOutcome::End::abandoned) return;
    if (report.oneBitPages() > 0) {
        emit oneBitScanDetected(report.oneBitPages(), report.detectedDpi());
        if (!self) return;
    }
    if (outcome.end == ScanOutcome::End::completed) {
        emit scanCompleted(report.pages());
    } else {
        emit scanFailed(outcome.failure);
    }
    // The outcome is a local value and outlives the controller, but emitting needs the object,
    // hence the last check.
    if (self && !outcome.status.isEmpty()) emit scannerStatusChanged(outcome.status);
}

}  // namespace Tessivo
