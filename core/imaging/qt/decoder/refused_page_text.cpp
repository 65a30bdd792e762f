#include "core/imaging/qt/decoder/refused_page_text.h"

namespace Tessivo {

QString refusedPageText(const QString& path, const RefusedPage& page)
{
    return QStringLiteral(
               "Page %1 of '%2' is %3 x %4 pixels, above the limit of %5 megapixels a page; "
               "scan it at a lower resolution.")
        .arg(QString::number(page.pageIndex + 1), path, QString::number(page.width),
             QString::number(page.height), QString::number(kMaxPagePixels / 1000000));
}

}  // namespace Tessivo
