#include "cli/run/documents/document_grouping.h"

#include <QSet>

namespace Tessivo {
namespace {

// Name and number go in together, so a per-cent sign in the name stays as it is.
QString numbered(const QString& name, const QString& number)
{
    return QStringLiteral("%1_%2").arg(name, number);
}

QString uniqueName(const QString& wanted, QSet<QString>& used)
{
    QString name = wanted;
    for (int n = 2; used.contains(name.toLower()); ++n) name = numbered(wanted, QString::number(n));
    used.insert(name.toLower());
    return name;
}

}  // namespace

std::vector<CliSegment> groupPagesIntoDocuments(const std::vector<CliSwappedPage>& pages,
                                                const QString& baseName, bool splitBarcode)
{
    std::vector<CliSegment> documents;
    QSet<QString> used;
    int documentNumber = 0;
    for (int i = 0; i < int(pages.size()); ++i) {
        const CliSwappedPage& page = pages[std::size_t(i)];
        if (i == 0 || page.startsDocument) {
            ++documentNumber;
            QString name = page.separatorValue;
            if (name.isEmpty())
                name = splitBarcode
                           ? numbered(baseName, QStringLiteral("%1").arg(documentNumber, 3, 10,
                                                                         QLatin1Char('0')))
                           : baseName;
            documents.push_back({uniqueName(name, used), {}});
        }
        documents.back().pageIndexes.append(i);
    }
    return documents;
}

}  // namespace Tessivo
