#include "cli/run/pages/ocr_dump_file.h"

#include <QFile>

#include <charconv>
#include <string_view>

namespace Tessivo {
namespace {

// As printf's "%.Nf" in the C locale (ties of exact binary values go to even), whatever
// locale the process runs in.
QByteArray fixed(double value, int decimals)
{
    char text[64];
    const auto result =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    return QByteArray(text, result.ptr - text);
}

}  // namespace

OcrDumpFile::~OcrDumpFile()
{
    close();
}

bool OcrDumpFile::open(const QString& path)
{
    return file_.open(QFile::encodeName(path).toStdString()) &&
           file_.write(
               "page\tsource\tengine\tms\tbitonal\ttext\tconfidence\thandwritten\tx\ty\t"
               "width\theight\n");
}

void OcrDumpFile::close()
{
    if (file_.isOpen()) file_.commit();
}

void OcrDumpFile::writeRows(int pageNumber, const QString& sourceFileName,
                            const OcrPageResult& result,
                            const std::function<bool(const OcrWordBox&)>& keep)
{
    if (!file_.isOpen()) return;
    QByteArray rows;
    for (const OcrWordBox& word : result.words) {
        if (!keep || keep(word)) rows += ocrDumpRow(pageNumber, sourceFileName, result, word);
    }
    file_.write(std::string_view(rows.constData(), std::size_t(rows.size())));
}

QByteArray ocrDumpRow(int pageNumber, const QString& sourceFileName, const OcrPageResult& result,
                      const OcrWordBox& word)
{
    QByteArray text = word.text.toUtf8();
    text.replace('\t', ' ');
    QByteArray row = QByteArray::number(pageNumber);
    for (const QByteArray& field :
         {sourceFileName.toUtf8(), QByteArray(result.engineUsed == 1 ? "neural" : "windows"),
          fixed(result.elapsedMs, 1), QByteArray(result.bitonalConditioned ? "1" : "0"), text,
          fixed(word.confidence, 3), QByteArray(word.handwritten ? "1" : "0"), fixed(word.x, 1),
          fixed(word.y, 1), fixed(word.width, 1), fixed(word.height, 1)})
        row += '\t' + field;
    return row + '\n';
}

}  // namespace Tessivo
