/*
 * Resolves and checks the path, reads the image within the pixel limit, then deletes the file;
 * both early returns come before the delete and leave `image` null.
 */
#include "app/intake/bridge_page_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include "app/intake/page_image_allocation.h"
#include "core/imaging/image_view.h"

namespace Tessivo {

BridgePageFile takeBridgePageFile(const QString& path, const QString& folder, QImage& image)
{
    image = QImage();
    const QString canonicalPath = QFileInfo(path).canonicalFilePath();
    if (canonicalPath.isEmpty()) return BridgePageFile::unreadable;
    const QFileInfo target(canonicalPath);
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    if (canonicalFolder.isEmpty() || !target.isFile() || target.absolutePath() != canonicalFolder)
        return BridgePageFile::outsideFolder;

    const QString file = target.filePath();
    allowScannedPageAllocations();
    {
        // The inner scope closes the reader's file before the removal below, since Windows can
        // refuse to delete an open file.
        QImageReader reader(file);
        reader.setDecideFormatFromContent(true);
        const QSize size = reader.size();
        // A format that cannot tell its size in advance gives an invalid size and is still read.
        // The 64-bit product cannot overflow.
        const bool withinLimit = !size.isValid() || qint64(size.width()) * qint64(size.height()) <=
                                                        TessivoCore::kMaxPlanePixels;
        if (withinLimit) image = reader.read();
    }
    QFile::remove(file);
    return image.isNull() ? BridgePageFile::unreadable : BridgePageFile::loaded;
}

}  // namespace Tessivo
