/*
 * Builds the one-sentence explanation for a refused page, with the time-limit wording for that
 * reason and the pixel-size wording for every other one.
 */
#include "core/imaging/qt/decoder/refused_page_text.h"

namespace Tessivo {

QString refusedPageText(const QString& path, const RefusedPage& page)
{
    // One arg call fills all the placeholders at once, so a "%1" inside the path stays as typed; a
    // limit count of 1500 prints as 1.5.
    if (page.reason == RefusedPage::Reason::renderTimeLimit)
        return QStringLiteral(
                   "Page %1 of '%2' took longer than the %3 s time limit to render, "
                   "so the file was not read further; its drawing is too complex. "
                   "Print the file to an image PDF or leave that page out.")
            .arg(QString::number(page.pageIndex + 1), path,
                 QString::number(double(page.renderLimit.count()) / 1000.0));
    return QStringLiteral(
               "Page %1 of '%2' is %3 x %4 pixels, above the limit of %5 megapixels a page; "
               "scan it at a lower resolution.")
        .arg(QString::number(page.pageIndex + 1), path, QString::number(page.width),
             QString::number(page.height), QString::number(kMaxPagePixels / 1000000));
}

}  // namespace Tessivo
