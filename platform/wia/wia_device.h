// One open WIA scanner device, on a SANE device handle: its child items (the flatbed, the
// feeder and the other choices of SANE's "source" option), the properties the scanner
// controller writes, and the memory transfer of one page per call.
//
// Properties take effect on the device at once: the document handling chooses the
// "source" value (FEEDER the first feeder value, FLATBED the flatbed, FEEDER with DUPLEX a
// duplex feeder value), the data type the "mode" value whose name says colour or grey,
// the X and Y resolutions the "resolution" option. A value the device does not offer is
// refused (a negative result) and changes nothing. A device without a "source" option has
// one flatbed item.
//
// download scans one page: it chooses the item's source when the document handling does
// not already point there, starts the device (sane_start), reads the page (sane_read) and
// hands it to the callback as one BMP file (1-bit with white and black, 8-bit grey or
// 24-bit colour, top-down rows, the resolution in its header). Called again, it takes the
// next page of the feeder until the feeder is empty (WIA_ERROR_PAPER_EMPTY). Pages above
// 268435456 pixels are refused. Made by WiaDeviceManager; same thread as its manager.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/wia/wia_types.h"

namespace TessivoCore {

struct WiaItem {
    Wia::WiaCategory category = Wia::WiaCategory::other;
    std::string source;  // the "source" value; empty on a device without the option
};

// What a transfer reports to its caller (IWiaTransferCallback).
class WiaTransferCallback {
public:
    virtual ~WiaTransferCallback() = default;
    // The buffer for the next page (GetNextStream); the device appends the page's bytes
    // and leaves it to the callback once end_of_stream is reported. Null stops the
    // transfer with E_OUTOFMEMORY.
    virtual std::vector<std::uint8_t>* nextStream() = 0;
    // status while rows arrive (the caller may process its events), end_of_stream when a
    // page's bytes are complete, end_of_transfer after it.
    virtual void transferMessage(Wia::WiaTransferMessage message) = 0;
};

class WiaDevice {
public:
    // Takes over an open SANE handle.
    explicit WiaDevice(void* saneHandle);
    // Ends a scan in progress (sane_cancel) and closes the handle.
    ~WiaDevice();
    WiaDevice(const WiaDevice&) = delete;
    WiaDevice& operator=(const WiaDevice&) = delete;

    // The child items in the order of the device's "source" values.
    const std::vector<WiaItem>& items() const { return items_; }

    // Writes one property: WIA_DPS_DOCUMENT_HANDLING_SELECT (FEEDER, FLATBED, FEEDER |
    // DUPLEX), WIA_DPS_PAGES and WIA_IPS_CUR_INTENT (accepted; feeding goes on until the
    // feeder is empty), WIA_IPA_DATATYPE (WIA_DATA_COLOR, WIA_DATA_GRAYSCALE),
    // WIA_IPS_XRES and WIA_IPS_YRES (dots per inch). S_OK, or E_INVALIDARG for a value the
    // device does not offer.
    Wia::HResult setProperty(Wia::WiaProperty property, std::int32_t value);

    // WIA_IPA_FORMAT: pages are BMP files; PNG and JPEG give E_INVALIDARG.
    Wia::HResult setFormat(Wia::WiaFormat format);

    // Transfers one page of items()[item] (IWiaTransfer::Download). S_OK after one page;
    // S_FALSE when the device cancelled; otherwise a failure: WIA_ERROR_PAPER_EMPTY (the
    // feeder is empty), WIA_ERROR_PAPER_JAM, WIA_ERROR_COVER_OPEN, WIA_ERROR_BUSY,
    // WIA_ERROR_OFFLINE (the device stopped answering), E_NOTIMPL (a frame layout other
    // than grey or interleaved colour), E_OUTOFMEMORY (no stream, or a page above the
    // pixel limit), E_INVALIDARG for an unknown item, E_FAIL.
    Wia::HResult download(std::size_t item, WiaTransferCallback& callback);

private:
    int findOption(const char* name) const;
    bool setStringOption(const char* name, const std::string& value);
    bool setResolution(std::int32_t dpi);
    int currentResolution() const;
    Wia::HResult readPage(WiaTransferCallback& callback, int dpi);

    void* handle_ = nullptr;
    std::vector<WiaItem> items_;
    std::vector<std::string> duplexSources_;
    std::string handlingSource_;  // the "source" value the document handling chose
    std::string mode_;            // the "mode" value the data type chose
    std::int32_t resolution_ = 0;
    bool scanning_ = false;  // between pages of one batch
};

}  // namespace TessivoCore
