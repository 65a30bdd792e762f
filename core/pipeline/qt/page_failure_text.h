// The sentences by which every program names a page that could not be decoded or prepared, or
// a file cut short: the
// command line's error line, the watch folder's job report and the desktop's status
// message and load warning. No state: any thread may call it.
#pragma once

#include <QString>

#include <string>

namespace Tessivo {

// "Page <number> of '<source>' could not be prepared: <reason>." (no line break); `reason`
// is UTF-8 as the pipeline's steps give it (page_binarisation.h).
QString unpreparedPageText(int number, const QString& source, const std::string& reason);

// "Page <number> of '<source>' could not be decoded: <reason>." (no line break).
QString undecodedPageText(int number, const QString& source, const std::string& reason);

// "'<source>' could not be decoded: it is not an image or PDF that can be read, or it is
// damaged." (no line break), for a file of which no page decoded.
QString undecodableFileText(const QString& source);

// "'<source>' looks cut short: its end is missing, so its pages may lack parts or be missing.
// Copy or scan it again whole." (no line break), for a file intakeFileLooksComplete judges
// cut short: its pages still decode, a JPEG's with a grey bottom.
QString cutShortFileText(const QString& source);

}  // namespace Tessivo
