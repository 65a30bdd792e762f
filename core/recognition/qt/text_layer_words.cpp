#include "core/recognition/qt/text_layer_words.h"

namespace Tessivo {

std::vector<TessivoCore::Export::PdfTextWord> toTextLayerWords(const QList<OcrWordBox>& words)
{
    std::vector<TessivoCore::Export::PdfTextWord> layer;
    layer.reserve(static_cast<std::size_t>(words.size()));
    for (const OcrWordBox& word : words) {
        if (word.text.isEmpty()) continue;
        layer.push_back({word.text.toStdString(), word.x, word.y, word.width, word.height});
    }
    return layer;
}

}  // namespace Tessivo
