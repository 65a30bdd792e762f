/*
 * Lists scanners through the WIA layer and runs a scan in the calling function: it picks an item,
 * sets the device's properties and then repeats downloads. The transfer callback collects the
 * bytes in memory, decodes them when a stream ends and passes the image through a lambda to
 * deliverWiaPage, which emits it. Page counts live in a WiaScan shared by that lambda and the
 * download loop, which uses them to decide whether to ask for another page. Events and slots run
 * in between and may delete the controller, so a QPointer is tested after them.
 */
#include "app/intake/twain_controller.h"

// WIA acquisition, on the WIA layer over SANE (platform/wia): device listing, and the
// memory transfer that receives each page as a stream and decodes it as it arrives.
//
// Notes:
// (1) SANE has no scan dialog of its own. With the driver's dialog requested, the scan
//     says so in one status text and takes the memory road with the chosen settings.
// (2) The layer's devices always offer at least one transfer item and the transfer
//     interface, and a device ID needs no allocation: the failures for a missing item, a
//     missing transfer interface and an unallocatable ID have no cause here.

#include <QCoreApplication>
#include <QPointer>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "app/intake/dib_image.h"
#include "app/intake/page_image_allocation.h"
#include "app/intake/wia_error_message.h"
#include "platform/twain/dib_info_header.h"
#include "platform/wia/wia_device_manager.h"

namespace Tessivo {

using namespace TessivoCore::Wia;
using TessivoCore::WiaDevice;
using TessivoCore::WiaDeviceManager;
using TessivoCore::WiaItem;

namespace {

// Receives the pages of one acquisition's downloads and hands each decoded one to the
// page sink.
class WiaMemoryTransferCallback : public TessivoCore::WiaTransferCallback {
public:
    using PageSink = std::function<void(const QImage& image, int dpi, int bits)>;

    WiaMemoryTransferCallback(int requestedDpi, PageSink pageSink)
        : requestedDpi_(requestedDpi), pageSink_(std::move(pageSink))
    {
    }

    // The callback keeps ownership of the stream. The pointer is valid until the stream is
    // finished or the next call, which discards bytes not yet decoded.
    std::vector<std::uint8_t>* nextStream() override
    {
        currentStream_ = std::make_unique<std::vector<std::uint8_t>>();
        return currentStream_.get();
    }

    void transferMessage(WiaTransferMessage message) override
    {
        // Status messages keep the program responsive during a long transfer; every other message
        // ends the current stream.
        if (message == WiaTransferMessage::status) {
            QCoreApplication::processEvents();
        } else {
            finishStream();
        }
    }

private:
    // End of stream and end of transfer both arrive for one page; it is decoded once.
    void finishStream()
    {
        if (!currentStream_) return;
        // Emptying the member before decoding makes a second end message return at the check
        // above, even if it arrives while the sink is still running.
        const std::unique_ptr<std::vector<std::uint8_t>> bytes = std::move(currentStream_);
        if (bytes->empty() || !pageSink_) return;

        allowScannedPageAllocations();
        // Complete image files are tried first. Data that QImage does not recognise, such as a DIB
        // without a file header, goes to dibToQImage.
        QImage image = QImage::fromData(bytes->data(), static_cast<int>(bytes->size()));
        int dpi = requestedDpi_;
        int bits = 0;
        if (image.isNull()) {
            image = dibToQImage(bytes->data(), bytes->size(), requestedDpi_, &dpi, &bits);
        } else {
            // QImage holds the resolution in dots per metre; 11811 of them are about 300 DPI.
            dpi = TessivoCore::dpi_from_pels_per_meter(image.dotsPerMeterX(), requestedDpi_);
            const QImage::Format format = image.format();
            // Every other format is reported as 24, an indexed one included; deliverWiaPage only
            // distinguishes 1 from the rest.
            bits = format == QImage::Format_Mono || format == QImage::Format_MonoLSB ? 1
                   : format == QImage::Format_Grayscale8                             ? 8
                                                                                     : 24;
        }
        if (!image.isNull()) pageSink_(image, dpi, bits);
    }

    int requestedDpi_;
    PageSink pageSink_;
    std::unique_ptr<std::vector<std::uint8_t>> currentStream_;
};

// The items the survey keeps: the first transfer item and the first of each category.
struct ItemSurvey {
    // The fields are indexes into the surveyed vector, and -1 means that no such item was found.
    int first = -1;
    int feeder = -1;
    int flatbed = -1;
    int automatic = -1;
};

// For the items flatbed, feeder, feeder the result is first 0, flatbed 0, feeder 1 and automatic
// -1.
ItemSurvey surveyItems(const std::vector<WiaItem>& items)
{
    ItemSurvey survey;
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        if (survey.first < 0) survey.first = i;
        int* slot = items[i].category == WiaCategory::feeder      ? &survey.feeder
                    : items[i].category == WiaCategory::flatbed   ? &survey.flatbed
                    : items[i].category == WiaCategory::automatic ? &survey.automatic
                                                                  : nullptr;
        if (slot != nullptr && *slot < 0) *slot = i;
    }
    return survey;
}

// Returns the first index that was found, so the argument order is the order of preference: {-1,
// 2, 0} gives 2. The result is -1 when none was found.
int firstOf(std::initializer_list<int> candidates)
{
    for (const int candidate : candidates) {
        if (candidate >= 0) return candidate;
    }
    return -1;
}

// Root and item handling: feeder and duplex, falling back to the feeder alone, or the
// flatbed.
void selectDocumentHandling(WiaDevice& device, bool feeding, int sourceMode)
{
    if (!feeding) {
        device.setProperty(WiaProperty::WIA_DPS_DOCUMENT_HANDLING_SELECT, FLATBED);
        return;
    }
    // Duplex is tried only for mode 2, and the plain feeder is set when that is refused or another
    // mode was asked for.
    if (sourceMode != 2 ||
        device.setProperty(WiaProperty::WIA_DPS_DOCUMENT_HANDLING_SELECT, FEEDER | DUPLEX) < 0)
        device.setProperty(WiaProperty::WIA_DPS_DOCUMENT_HANDLING_SELECT, FEEDER);
    device.setProperty(WiaProperty::WIA_DPS_PAGES, 0);
}

}  // namespace

// Lives on the stack of acquireFromHardwareWia, so it can still be read after a slot has deleted
// the controller.
struct TwainController::WiaScan {
    QPointer<TwainController> self;
    int pages = 0;
    int oneBitPages = 0;
    int detectedDpi = 0;
};

// Adds nothing when the service is unavailable. A nameless device gets a general name, but one
// without an ID is left out, since a scan opens its device by that ID.
void TwainController::enumerateWiaDevices(ScannerSourceListing& listing)
{
    const WiaDeviceManager manager;
    if (!manager.available()) return;
    for (const TessivoCore::WiaDeviceInfo& device : manager.devices()) {
        if (!device.scanner) continue;
        const QString id = QString::fromStdString(device.id).trimmed();
        QString name = QString::fromStdString(device.name).trimmed();
        if (name.isEmpty()) name = QStringLiteral("Windows Scanner");
        if (!id.isEmpty())
            listing.add(listing.wiaDevices, QStringLiteral("%1 [WIA]").arg(name), id);
    }
}

// Returns true for a completed scan, even one without pages, and false after a failure or once the
// controller is gone.
bool TwainController::acquireFromHardwareWia(const ScannerConfig& config)
{
    const QPointer<TwainController> self(this);
    const QString name = selectedSource_;
    // An entry missing from the map gives an empty ID, which ends the scan here.
    const QString id = wiaDevices_.value(name);
    if (id.isEmpty())
        return failScan(
            QStringLiteral(
                "WIA scanner '%1' is no longer registered. Please re-select your scanner.")
                .arg(name));
    const WiaDeviceManager manager;
    if (!manager.available())
        return failScan(QStringLiteral(
            "Windows Image Acquisition (WIA) service is unavailable on this computer."));

    if (config.showNativeUi) {
        emit scannerStatusChanged(
            QStringLiteral("WIA driver dialog is not available on this system; scanning '%1' "
                           "with the chosen settings.")
                .arg(name));
        if (!self) return false;
    }

    std::unique_ptr<WiaDevice> device;
    const HResult created = manager.createDevice(id.toStdString(), device);
    // Only negative results are failures; S_FALSE is positive and needs its own test where it
    // matters.
    if (created < 0) return failScan(wiaErrorMessage(created, name, config.sourceMode != 0));

    const ItemSurvey survey = surveyItems(device->items());
    bool feeding = false;
    int item = -1;
    // Only a real feeder item turns on feeding. Modes 1 and 2 on a device without one fall back to
    // the automatic item, then the flatbed, then the first item, and download once.
    if (config.sourceMode == 0) {
        item = firstOf({survey.flatbed, survey.automatic, survey.first});
    } else if (survey.feeder >= 0) {
        item = survey.feeder;
        feeding = true;
    } else {
        item = firstOf({survey.automatic, survey.flatbed, survey.first});
    }

    selectDocumentHandling(*device, feeding, config.sourceMode);
    // The intent goes first because in WIA it lets a driver preset other item properties, which
    // the data type and resolution set below then override.
    device->setProperty(WiaProperty::WIA_IPS_CUR_INTENT, config.color ? 0x20001 : 0x20002);
    device->setProperty(WiaProperty::WIA_IPA_DATATYPE,
                        config.color ? WIA_DATA_COLOR : WIA_DATA_GRAYSCALE);
    const int resolution = std::clamp(config.dpi >= 1 ? config.dpi : 300, 100, 1200);
    // Each axis is set by itself, and one that refuses the value is given 300 instead.
    for (const WiaProperty axis : {WiaProperty::WIA_IPS_XRES, WiaProperty::WIA_IPS_YRES}) {
        if (device->setProperty(axis, resolution) < 0) device->setProperty(axis, 300);
    }
    // Sent again for the feeder, so that its selection follows the intent, data type and
    // resolution.
    if (feeding) selectDocumentHandling(*device, feeding, config.sourceMode);
    // Each format is tried only if the one before was refused; finishStream can decode all three.
    if (device->setFormat(WiaFormat::bmp) < 0 && device->setFormat(WiaFormat::png) < 0)
        device->setFormat(WiaFormat::jpeg);

    emit scannerStatusChanged(
        QStringLiteral("Scanning via WIA (%1, %2 DPI)...").arg(name, QString::number(config.dpi)));
    if (!self) return false;
    QCoreApplication::processEvents();
    if (!self) return false;

    WiaScan scan{self, 0, 0, config.dpi};
    // The lambda refers to the scan on this stack and tests its guard before using the controller,
    // which events during a download may have deleted.
    auto callback = std::make_unique<WiaMemoryTransferCallback>(
        config.dpi, [this, &scan](const QImage& image, int dpi, int bits) {
            if (scan.self) deliverWiaPage(scan, image, dpi, bits);
        });
    HResult result = S_OK;
    // The limit keeps a feeder that goes on reporting success from looping without end.
    const int allowedCalls = feeding ? 500 : 1;
    for (int calls = 0; calls < allowedCalls; ++calls) {
        const int before = scan.pages;
        result = device->download(static_cast<std::size_t>(item), *callback);
        if (!self) return false;
        const int delivered = scan.pages - before;
        // Another call is made only when the last one brought exactly one page. None means there
        // was nothing usable, and several mean the device sends its stack in one call: going from
        // 3 to 4 pages continues, from 3 to 7 stops.
        if (result < 0 || result == S_FALSE || !feeding || delivered != 1) break;
    }
    callback.reset();

    // Cleared ahead of the closing signals, so their slots already see the scan as over.
    busy_ = false;
    if (scan.oneBitPages > 0) {
        emit oneBitScanDetected(scan.oneBitPages, scan.detectedDpi);
        if (!self) return false;
    }
    // Delivered pages outweigh a late error: five pages followed by a failing sixth call end as
    // scanCompleted(5).
    if (scan.pages > 0 || result >= 0) {
        emit scanCompleted(scan.pages);
        if (self)
            emit scannerStatusChanged(
                QStringLiteral("WIA scan complete. Ingested %1 page(s).").arg(scan.pages));
        return true;
    }
    emit scanFailed(wiaErrorMessage(result, name, feeding));
    if (self) emit scannerStatusChanged(QStringLiteral("WIA scan failed (%1).").arg(name));
    return false;
}

// One-bit pages are counted here but passed on in the format they arrived in. After the emission
// only the scan is touched, because the controller may no longer exist.
void TwainController::deliverWiaPage(WiaScan& scan, const QImage& image, int dpi, int bits)
{
    if (bits == 1) {
        if (scan.oneBitPages == 0) scan.detectedDpi = dpi;
        ++scan.oneBitPages;
    }
    emit pageScanned(image, scan.pages++, dpi);
    // Lets the program react to the page before the transfer goes on. These events may delete the
    // controller too, so the caller tests its own guard after the download.
    if (scan.self) QCoreApplication::processEvents();
}

}  // namespace Tessivo
