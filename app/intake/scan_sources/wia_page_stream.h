// WiaPageStream: the transfer callback of WIA memory downloads (platform/wia). It gives
// the device one byte stream per page and decodes each page once it ends, as an image
// file (BMP, PNG, JPEG) or else as a raw DIB (dib_image.h), handing it to a page sink.
// Status messages turn the Qt event loop once, so the window stays alive during a
// download. Used by WiaScanSource on the GUI thread.
#pragma once

#include <QImage>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/wia/wia_device.h"

namespace Tessivo {

class WiaPageStream : public TessivoCore::WiaTransferCallback {
public:
    // `bits`: 1, 8 or 24 as the page came; `dpi`: the page's own resolution, else
    // `requestedDpi`.
    using PageSink = std::function<void(const QImage& image, int dpi, int bits)>;

    WiaPageStream(int requestedDpi, PageSink pageSink);

    std::vector<std::uint8_t>* nextStream() override;
    void transferMessage(TessivoCore::Wia::WiaTransferMessage message) override;

private:
    // End of stream and end of transfer both arrive for one page; it is decoded once.
    void finishStream();

    int requestedDpi_;
    PageSink pageSink_;
    std::unique_ptr<std::vector<std::uint8_t>> currentStream_;
};

}  // namespace Tessivo
