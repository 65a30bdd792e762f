// The sentences by which every program names a page that could not be decoded or prepared: the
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

}  // namespace Tessivo
