/*
 * Lists WIA scanners for the source listing and runs one scan on a chosen device. acquire checks
 * the target and the service, opens the device, surveys its items, writes the scan properties and
 * then downloads into a WiaPageStream, whose callback hands decoded pages to the ScanReport. That
 * report is the state the steps share: its page count steers the download loop and decides the
 * outcome, and alive() tells whether the receiver still exists. Status texts, pages and event
 * processing can all run foreign code that deletes the receiver, so acquire checks for that
 * afterwards and returns abandoned.
 */
#include "app/intake/scan_sources/wia_scan_source.h"

#include <QCoreApplication>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <vector>

#include "app/intake/scan_sources/scan_report.h"
#include "app/intake/scan_sources/wia_page_stream.h"
#include "app/intake/wia_error_message.h"
#include "platform/wia/wia_device_manager.h"

namespace Tessivo {

using namespace TessivoCore::Wia;
using TessivoCore::WiaDevice;
using TessivoCore::WiaDeviceManager;
using TessivoCore::WiaItem;

namespace {

// The items the survey keeps: the first transfer item and the first of each category.
struct ItemSurvey {
    int first = -1;
    int feeder = -1;
    int flatbed = -1;
    int automatic = -1;
};

// Positions refer to the vector passed in, and -1 means that no such item exists. Items flatbed,
// feeder, feeder give first 0, flatbed 0, feeder 1 and automatic -1.
ItemSurvey surveyItems(const std::vector<WiaItem>& items)
{
    ItemSurvey survey;
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        if (survey.first < 0) survey.first = i;
        int* slot = items[i].category == WiaCategory::feeder      ? &survey.feeder
                    : items[i].category == WiaCategory::flatbed   ? &survey.flatbed
                    : items[i].category == WiaCategory::automatic ? &survey.automatic
                                                                  : nullptr;
        // An item of another category has no slot and can only count as first; a filled slot keeps
        // its earlier item.
        if (slot != nullptr && *slot < 0) *slot = i;
    }
    return survey;
}

// The argument order is the order of preference; -1 comes back only when no candidate was found.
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
    // Mode 2 tries duplex first and writes FEEDER alone only when the device refuses it; another
    // feeding mode skips the duplex attempt through the short circuit.
    if (sourceMode != 2 ||
        device.setProperty(WiaProperty::WIA_DPS_DOCUMENT_HANDLING_SELECT, FEEDER | DUPLEX) < 0)
        device.setProperty(WiaProperty::WIA_DPS_DOCUMENT_HANDLING_SELECT, FEEDER);
    // In WIA a page count of 0 asks for all pages in the feeder.
    device.setProperty(WiaProperty::WIA_DPS_PAGES, 0);
}

// The item to download and whether it feeds: the feeder when asked for and present, else
// the automatic, flatbed or first item without feeding.
int chooseItem(const ItemSurvey& survey, int sourceMode, bool& feeding)
{
    // Cleared up front so that the fallbacks report no feeding. Mode 2 on a device with only a
    // flatbed returns the flatbed with feeding false, which leads to FLATBED handling and a single
    // download.
    feeding = false;
    if (sourceMode == 0) return firstOf({survey.flatbed, survey.automatic, survey.first});
    if (survey.feeder >= 0) {
        feeding = true;
        return survey.feeder;
    }
    return firstOf({survey.automatic, survey.flatbed, survey.first});
}

void setUpDevice(WiaDevice& device, const ScannerConfig& config, bool feeding)
{
    selectDocumentHandling(device, feeding, config.sourceMode);
    // A WIA intent may preset other properties, so it is written before the data type and
    // resolution, whose explicit values then come last.
    device.setProperty(WiaProperty::WIA_IPS_CUR_INTENT, config.color ? 0x20001 : 0x20002);
    device.setProperty(WiaProperty::WIA_IPA_DATATYPE,
                       config.color ? WIA_DATA_COLOR : WIA_DATA_GRAYSCALE);
    // A dpi of 0 becomes 300, 50 becomes 100 and 2400 becomes 1200.
    const int resolution = std::clamp(config.dpi >= 1 ? config.dpi : 300, 100, 1200);
    for (const WiaProperty axis : {WiaProperty::WIA_IPS_XRES, WiaProperty::WIA_IPS_YRES}) {
        // Each axis falls back by itself, so refusing one does not change the other.
        if (device.setProperty(axis, resolution) < 0) device.setProperty(axis, 300);
    }
    // Repeated after the writes above so that feeder handling and page count hold even if one of
    // those writes altered them.
    if (feeding) selectDocumentHandling(device, feeding, config.sourceMode);
    // The next format is tried only when the device refuses the one before.
    if (device.setFormat(WiaFormat::bmp) < 0 && device.setFormat(WiaFormat::png) < 0)
        device.setFormat(WiaFormat::jpeg);
}

}  // namespace

void WiaScanSource::list(ScannerSourceListing& listing)
{
    const WiaDeviceManager manager;
    if (!manager.available()) return;
    for (const TessivoCore::WiaDeviceInfo& device : manager.devices()) {
        if (!device.scanner) continue;
        const QString id = QString::fromStdString(device.id).trimmed();
        QString name = QString::fromStdString(device.name).trimmed();
        if (name.isEmpty()) name = QStringLiteral("Windows Scanner");
        // Devices with the same name produce the same entry, and add keeps the first one's ID.
        if (!id.isEmpty())
            listing.add(listing.wiaDevices, QStringLiteral("%1 [WIA]").arg(name), id);
    }
}

QString WiaScanSource::openingStatus(const QString& entry) const
{
    return QStringLiteral("Opening WIA hardware scanner: %1...").arg(entry);
}

ScanOutcome WiaScanSource::acquire(const ScanJob& job, ScanReport& report)
{
    const QString& name = job.entry;
    const ScannerConfig& config = job.config;
    if (job.target.isEmpty())
        return ScanOutcome::failed(
            QStringLiteral(
                "WIA scanner '%1' is no longer registered. Please re-select your scanner.")
                .arg(name));
    const WiaDeviceManager manager;
    if (!manager.available())
        return ScanOutcome::failed(QStringLiteral(
            "Windows Image Acquisition (WIA) service is unavailable on this computer."));

    if (config.showNativeUi &&
        !report.status(
            QStringLiteral("WIA driver dialog is not available on this system; scanning '%1' "
                           "with the chosen settings.")
                .arg(name)))
        return ScanOutcome::abandoned();

    std::unique_ptr<WiaDevice> device;
    const HResult created = manager.createDevice(job.target.toStdString(), device);
    // No item has been chosen yet, so the message depends on the requested mode; the failure at
    // the end uses the actual feeding state instead.
    if (created < 0)
        return ScanOutcome::failed(wiaErrorMessage(created, name, config.sourceMode != 0));

    bool feeding = false;
    // A non-empty item list always sets first to 0, so the index cannot be -1; the cast to size_t
    // in the download call relies on this.
    const int item = chooseItem(surveyItems(device->items()), config.sourceMode, feeding);
    setUpDevice(*device, config, feeding);

    if (!report.status(QStringLiteral("Scanning via WIA (%1, %2 DPI)...")
                           .arg(name, QString::number(config.dpi))))
        return ScanOutcome::abandoned();
    // Gives the window a chance to show the status before the download blocks.
    QCoreApplication::processEvents();
    if (!report.alive()) return ScanOutcome::abandoned();

    WiaPageStream stream(config.dpi, [&report](const QImage& image, int dpi, int bits) {
        if (report.alive() && report.page(image, dpi, bits == 1)) QCoreApplication::processEvents();
    });
    HResult result = S_OK;
    const int allowedCalls = feeding ? 500 : 1;
    for (int calls = 0; calls < allowedCalls; ++calls) {
        // A feeder loop goes on only after a successful call with exactly one page. A call that
        // brings none, or several at once, ends it, as does S_FALSE or an error.
        const int before = report.pages();
        result = device->download(static_cast<std::size_t>(item), stream);
        if (!report.alive()) return ScanOutcome::abandoned();
        const int delivered = report.pages() - before;
        if (result < 0 || result == S_FALSE || !feeding || delivered != 1) break;
    }

    // Pages already delivered outweigh a late error: four pages followed by a failing fifth call
    // still complete with 4. A successful result without pages completes with 0.
    if (report.pages() > 0 || result >= 0)
        return ScanOutcome::completed(
            QStringLiteral("WIA scan complete. Ingested %1 page(s).").arg(report.pages()));
    return ScanOutcome::failed(wiaErrorMessage(result, name, feeding),
                               QStringLiteral("WIA scan failed (%1).").arg(name));
}

}  // namespace Tessivo
