/*
 * Prints to PDF by way of a temporary file, then copies the finished bytes to the user's path.
 * begin sets the target, opens the writer and redirects the printer; finish, called on the same
 * object after painting, relies on that state. An empty target marks a print that was not
 * redirected.
 */
#include "app/tools/print/printed_file.h"

#include "core/writers/qt/output_file_qt.h"

#include <QDir>
#include <QFile>
#include <QPaintEngine>
#include <QPrinter>

#include <string_view>

namespace Tessivo {

PrintedFile::Start PrintedFile::begin(QPrinter& printer)
{
    target_ = printer.outputFileName();
    // Only Qt's own PDF writer: in preview mode the printer paints into the preview.
    if (target_.isEmpty() || printer.outputFormat() != QPrinter::PdfFormat ||
        !printer.paintEngine() || printer.paintEngine()->type() != QPaintEngine::Pdf) {
        target_.clear();
        return Start::Native;
    }
    error_ = outputReplacementRefusal(target_);
    if (!error_.isEmpty()) return Start::Refused;
    if (!output_.open(QFile::encodeName(target_).toStdString())) {
        error_ = QString::fromStdString(output_.error());
        return Start::CannotOpen;
    }
    staging_ = std::make_unique<QTemporaryFile>(
        QDir(QDir::tempPath()).filePath(QStringLiteral("tessivo-print-XXXXXX.pdf")));
    if (!staging_->open()) return Start::CannotOpen;
    // Closing keeps the file and its name, so the printer can write there by path; the file goes
    // when staging_ is destroyed.
    staging_->close();
    printer.setOutputFileName(staging_->fileName());
    return Start::Redirected;
}

bool PrintedFile::finish(QPrinter& printer, bool printed)
{
    if (target_.isEmpty()) return printed;
    // Restored before the test of printed, so a failed print also gets its file name back.
    printer.setOutputFileName(target_);
    if (!printed) return false;
    QFile staged(staging_->fileName());
    if (!staged.open(QIODevice::ReadOnly)) {
        error_ = QStringLiteral("cannot write '%1': the printed file cannot be read: %2")
                     .arg(QDir::toNativeSeparators(target_), staged.errorString());
        return false;
    }
    constexpr qint64 kChunkBytes = 1 << 20;
    while (!staged.atEnd()) {
        const QByteArray chunk = staged.read(kChunkBytes);
        if (chunk.isEmpty() ||
            !output_.write(std::string_view(chunk.constData(), std::size_t(chunk.size()))))
            break;
    }
    if (staged.atEnd() && output_.commit()) return true;
    // An empty writer error means that reading the temporary file stopped the copy, so the message
    // takes its reason from there.
    error_ = output_.error().empty()
                 ? QStringLiteral("cannot write '%1': the printed file cannot be read: %2")
                       .arg(QDir::toNativeSeparators(target_), staged.errorString())
                 : QString::fromStdString(output_.error());
    return false;
}

}  // namespace Tessivo
