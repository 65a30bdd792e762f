/*
 * Cuts the pages into documents in one pass and names each when it opens, from its first page
 * alone. Every name is checked against those already given, so earlier documents keep the plain
 * form.
 */
#include "app/shell/batch/split_document_names.h"

#include <QSet>

namespace Tessivo {

QString cleanedStem(const QString& sourceStem)
{
    if (sourceStem.isEmpty()) return {};
    const QString mark = QStringLiteral("_Cleaned");
    return sourceStem.endsWith(mark, Qt::CaseInsensitive) ? sourceStem : sourceStem + mark;
}

QList<SplitDocument> splitDocumentsOf(const QList<BatchPage>& pages, const QString& prefix,
                                      bool namedAfterSource)
{
    QList<SplitDocument> documents;
    if (pages.isEmpty()) return documents;
    const QString base = sanitizeStem(prefix, QStringLiteral("Doc"));

    QSet<QString> usedNames;
    SplitDocument document;
    int number = 0;
    for (int row = 0; row < pages.size(); ++row) {
        const BatchPage& page = pages[row];
        if (row == 0 || page.splitBefore) {
            if (!document.pages.isEmpty()) documents.append(document);
            // Counts named documents too: an unnamed third one gets _003.
            ++number;
            const QString numbered = numberedStem(base, number);
            // An empty source stem stays empty through cleanedStem, so the numbered stem takes
            // over.
            const QString source =
                namedAfterSource ? sanitizeStem(cleanedStem(page.sourceStem), numbered) : numbered;
            const QString custom = page.customDocName.trimmed();
            const QString stem = custom.isEmpty() ? source : sanitizeStem(custom, source);
            QString name = stem;
            // Suffixes go on the stem, not the last attempt: Scan, scan, SCAN become Scan, scan_2,
            // SCAN_3.
            for (int suffix = 2; usedNames.contains(name.toLower()); ++suffix)
                name = QStringLiteral("%1_%2").arg(stem).arg(suffix);
            usedNames.insert(name.toLower());
            document = SplitDocument{name, {}};
        }
        document.pages.append(row);
    }
    // No later mark closes the last document.
    documents.append(document);
    return documents;
}

}  // namespace Tessivo
