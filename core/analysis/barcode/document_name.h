// Turning a separator text (in practice a barcode's text) into a file-name stem that is
// valid on every file system the documents may be copied to, Windows included.
//
// Used by document splitting in the command line and the desktop program, which trim
// the text first and choose a name of their own when the result is empty. Pure; any
// thread.
#pragma once

#include <string>

namespace TessivoCore {

// The cleaned name, at most 64 bytes, never ending inside a UTF-8 character; possibly
// empty. Control bytes, DEL, white space and " * / : < > ? \ | become one "_" per run;
// leading and trailing "_" and "." go; a reserved device name (CON, PRN, AUX, NUL,
// COM1-9, LPT1-9, CONIN$, CONOUT$ as the part before the first ".", in any letter case)
// gets "Doc_" in front. Unicode format characters (category Cf: bidirectional overrides,
// zero-width spaces, soft hyphens ...) are dropped and the C1 controls U+0080..U+009F
// count as control bytes; every other byte of 0x80 and above, malformed UTF-8 included,
// passes unchanged.
std::string sanitize_document_name(const std::string& text);

}  // namespace TessivoCore
