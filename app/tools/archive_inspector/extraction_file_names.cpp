/*
 * Turns the file names stored in a PDF into distinct names for one folder: extractionFileName cuts
 * a stored name to its last part, and claim numbers it if it was already given out.
 */
#include "app/tools/archive_inspector/extraction_file_names.h"

#include "core/writers/numbered_file_name.h"

namespace Tessivo {

QString extractionFileName(const QString& storedName, int fallbackNumber)
{
    // lastIndexOf gives -1 when a separator is missing, so a plain name is kept whole by mid(0),
    // while "docs/" leaves an empty part and takes the numbered fallback.
    const qsizetype separator =
        qMax(storedName.lastIndexOf(QLatin1Char('/')), storedName.lastIndexOf(QLatin1Char('\\')));
    const QString part = storedName.mid(separator + 1);
    if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
        return QStringLiteral("attachment_%1.bin").arg(fallbackNumber);
    return part;
}

QString ExtractionNames::claim(const QString& name)
{
    QString candidate = name;
    const std::string utf8 = name.toStdString();
    // Numbers are put on the original name, not on the last candidate: a third "a.pdf" becomes "a
    // (3).pdf", not "a (2) (3).pdf".
    for (int copy = 2; taken.contains(candidate.toCaseFolded()); ++copy)
        candidate = QString::fromStdString(TessivoCore::Export::numbered_file_name(utf8, copy));
    taken.insert(candidate.toCaseFolded());
    return candidate;
}

}  // namespace Tessivo
