// File names that tessivo-cli cannot read: on Linux a name is any bytes, but the run holds
// paths as Unicode text, so a name that is not UTF-8 would reach no file. Such names are
// named to the user instead of being lost without a word.
//
// Used by the run driver (its arguments) and input collection (the folder walk). Any
// thread.
#pragma once

#include "cli/run/cli_stop.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace Tessivo {

// `bytes` with every byte that is not part of a valid UTF-8 sequence written as "\xNN"
// (upper-case hex); valid text is kept as it is.
QString shownBytes(const QByteArray& bytes);

// False, with "[ERROR] Argument '<shownBytes>' is not valid UTF-8; give paths and values
// in UTF-8 (rename the file).\n" and exit 2 in `stop`, for the first of `argv[1..argc)`
// that is not valid UTF-8.
bool checkArgumentsAreUtf8(int argc, char** argv, CliStop& stop);

// The supported document files below `folder` (not hidden, folder links not followed, as
// the folder walk of input collection) whose names are not valid UTF-8, and the folders of
// such names (their content cannot be reached), each as "[WARN] Skipped '<path>': its name
// is not valid UTF-8; rename it to include it.\n", sorted by path bytes.
QStringList nonUtf8NameWarnings(const QString& folder);

}  // namespace Tessivo
