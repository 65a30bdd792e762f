// The names under which the archive inspector writes embedded files into a folder. Stored
// names come from the PDF, which may be hostile: only their last part is used, so nothing
// lands outside the folder the user chose, and repeated names are numbered the way the
// PDF writer numbers them, so that no extracted file replaces another.
//
// Used by ArchiveInspectorDialog. No state beyond the object; GUI thread as its user.
#pragma once

#include <QSet>
#include <QString>

namespace Tessivo {

// The part of `storedName` after its last '/' or '\' (either may separate folders in a
// PDF's embedded-file name); a part that is empty, "." or ".." gives
// "attachment_<fallbackNumber>.bin".
QString extractionFileName(const QString& storedName, int fallbackNumber);

// The names given out during one extraction into one folder.
class ExtractionNames {
public:
    // `name` when it was not given out before, else the first free of "name (2).ext",
    // "name (3).ext", ... (numbered_file_name). Letter case is ignored when comparing, since
    // a folder on a FAT or NTFS volume holds "Scan.jpg" and "scan.jpg" as one file. The
    // name returned counts as given out.
    QString claim(const QString& name);

private:
    QSet<QString> taken;  // case-folded
};

}  // namespace Tessivo
