/*
 * Reads frames through one QImageReader and answers both the info and the decode calls from the
 * last frame read. Each call goes through load, which reads only when the index changes. Since the
 * reader moves forward with every read, the position of the next frame is tracked beside the
 * cached one.
 */
#include "platform/image_decode/qt_frame_source.h"

#include "platform/image_decode/image_file_checks.h"

#include <QImageReader>

#include <cmath>

namespace Tessivo {
namespace {

constexpr double kInchesPerMetre = 0.0254;

bool isGrayFormat(const QImage& image)
{
    switch (image.format()) {
        case QImage::Format_Grayscale8:
        case QImage::Format_Grayscale16:
            return true;
        case QImage::Format_Mono:
        case QImage::Format_MonoLSB:
        case QImage::Format_Indexed8:
            return image.isGrayscale();  // looks only at the colour table
        default:
            return false;
    }
}

class QtFrameSource final : public ImageFrameSource {
public:
    explicit QtFrameSource(const QString& path) : reader_(path)
    {
        reader_.setDecideFormatFromContent(true);
        reader_.setAutoTransform(true);
    }

    bool canRead() { return reader_.canRead(); }

    int frameCount() const override
    {
        // Qt gives 0 or less when the count is not known or fails; the file is then taken to hold
        // one frame.
        const int count = reader_.imageCount();
        return count > 0 ? count : 1;
    }

    bool frameInfo(int index, ImageFrameInfo& info) override
    {
        if (!load(index)) return false;
        // The reset leaves orientation at 1, which fits because the reader has already turned the
        // image; width and height are those after turning.
        info = {};
        info.width = frame_.width();
        info.height = frame_.height();
        const int dpmX = frame_.dotsPerMeterX();
        const int dpmY = frame_.dotsPerMeterY();
        if (dpmX > 0) {
            info.hasResolution = true;
            // For example, 11811 dots per metre give 299.9994 dots per inch.
            info.resolutionX = dpmX * kInchesPerMetre;
            info.resolutionY = (dpmY > 0 ? dpmY : dpmX) * kInchesPerMetre;
        }
        info.gray = isGrayFormat(frame_);
        info.transparent = frame_.hasAlphaChannel();
        return true;
    }

    QImage decodeGray(int index) override
    {
        if (!load(index)) return {};
        return frame_.convertToFormat(QImage::Format_Grayscale8);
    }

    QImage decodeColour(int index) override
    {
        if (!load(index)) return {};
        return frame_.convertToFormat(frame_.hasAlphaChannel() ? QImage::Format_ARGB32
                                                               : QImage::Format_RGB32);
    }

private:
    // Keeps the last frame read, so info and decoding of one frame read the file once.
    bool load(int index)
    {
        // A frame that failed is remembered as well, so asking again returns false without another
        // read.
        if (index == frameIndex_) return !frame_.isNull();
        frame_ = QImage();
        frameIndex_ = index;
        // Frames asked for in order need no jump, so formats that cannot jump still work from 0
        // upwards; going back from frame 1 to 0 does need one.
        if (index != nextIndex_ && !reader_.jumpToImage(index)) return false;
        frame_ = reader_.read();
        nextIndex_ = index + 1;
        if (!frame_.isNull() && !isDecodableFrameSize(frame_.width(), frame_.height()))
            frame_ = QImage();
        return !frame_.isNull();
    }

    QImageReader reader_;
    QImage frame_;
    int frameIndex_ = -1;
    int nextIndex_ = 0;
};

}  // namespace

std::unique_ptr<ImageFrameSource> openQtFrames(const QString& path)
{
    if (!pngChunksFitFile(path)) return nullptr;
    auto source = std::make_unique<QtFrameSource>(path);
    if (!source->canRead()) return nullptr;
    return source;
}

}  // namespace Tessivo
