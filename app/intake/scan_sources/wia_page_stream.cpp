/*
 * Gathers each WIA page in a memory buffer and decodes it when its stream ends. nextStream hands
 * out a buffer that this object keeps owning, and any message other than status makes finishStream
 * decode it and call the sink.
 */
#include "app/intake/scan_sources/wia_page_stream.h"

#include <QCoreApplication>

#include "app/intake/dib_image.h"
#include "app/intake/page_image_allocation.h"
#include "platform/twain/dib_info_header.h"

namespace Tessivo {

using TessivoCore::Wia::WiaTransferMessage;

WiaPageStream::WiaPageStream(int requestedDpi, PageSink pageSink)
    : requestedDpi_(requestedDpi), pageSink_(std::move(pageSink))
{
}

std::vector<std::uint8_t>* WiaPageStream::nextStream()
{
    currentStream_ = std::make_unique<std::vector<std::uint8_t>>();
    return currentStream_.get();
}

void WiaPageStream::transferMessage(WiaTransferMessage message)
{
    if (message == WiaTransferMessage::status) {
        QCoreApplication::processEvents();
    } else {
        finishStream();
    }
}

void WiaPageStream::finishStream()
{
    if (!currentStream_) return;
    // Moved out first, so a second end message finds no stream and returns. The bytes are freed on
    // return, and the pointer from nextStream ends with them.
    const std::unique_ptr<std::vector<std::uint8_t>> bytes = std::move(currentStream_);
    if (bytes->empty() || !pageSink_) return;

    // Has to come before the decoding, which would otherwise refuse large pages.
    allowScannedPageAllocations();
    QImage image = QImage::fromData(bytes->data(), static_cast<int>(bytes->size()));
    int dpi = requestedDpi_;
    int bits = 0;
    if (image.isNull()) {
        image = dibToQImage(bytes->data(), bytes->size(), requestedDpi_, &dpi, &bits);
    } else {
        dpi = TessivoCore::dpi_from_pels_per_meter(image.dotsPerMeterX(), requestedDpi_);
        const QImage::Format format = image.format();
        bits = format == QImage::Format_Mono || format == QImage::Format_MonoLSB ? 1
               : format == QImage::Format_Grayscale8                             ? 8
                                                                                 : 24;
    }
    if (!image.isNull()) pageSink_(image, dpi, bits);
}

}  // namespace Tessivo
