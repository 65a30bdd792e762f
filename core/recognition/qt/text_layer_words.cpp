#include "core/recognition/qt/text_layer_words.h"

#include <algorithm>
#include <cmath>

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

QRect wordRect(const OcrWordBox& word)
{
    return QRect(int(std::floor(word.x)), int(std::floor(word.y)),
                 std::max(1, int(std::ceil(word.width))), std::max(1, int(std::ceil(word.height))));
}

}  // namespace Tessivo
