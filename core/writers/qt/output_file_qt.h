// The Qt face of the outputs' replacement rule and whole-file writer (core/writers/output_file.h):
// QString paths, taken as the file system names them (QFile::encodeName), and QByteArray
// bytes. For the Qt-side programs' outputs that are not PDF or TIFF: the watch folder's
// sidecars and the desktop's transcripts, page images, summaries, extracted attachments and
// printed files. No state, any thread.
#pragma once

#include <QByteArrayView>
#include <QString>

namespace Tessivo {

// "cannot replace '<path>': <reason>" when the rule refuses to replace what stands at
// `path` (a read-only file, another user's file in a shared folder, anything not a regular
// file); empty when an output may take the path.
QString outputReplacementRefusal(const QString& path);

// Writes `bytes` as the whole file `path` after the rule: through a temporary file renamed
// over the target once complete, a symbolic link replaced rather than written through. False
// with `error` naming the file and the reason (the refusal above, or the system's reason);
// the target is then as it was.
bool writeOutputFile(const QString& path, QByteArrayView bytes, QString& error);

}  // namespace Tessivo
