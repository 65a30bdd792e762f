// The application identity (TW_IDENTITY) that a program of ours presents to a TWAIN data
// source manager at MSG_OPENDSM. Both the desktop program's in-process scans and the
// TessivoTwain32 bridge build theirs here; each program keeps a version of its own, and
// the protocol follows the manager it talks to.
#pragma once

#include "platform/twain/twain_types.h"

namespace TessivoCore {

struct TwainApplicationVersion {
    Twain::TW_UINT16 major = 0;
    Twain::TW_UINT16 minor = 0;
    const char* info = "";  // Version.Info, at most 33 bytes
};

// The desktop program, which always speaks TWAIN 2 to whichever manager it loaded.
inline constexpr TwainApplicationVersion kDesktopTwainVersion{7, 0, "7.0.0"};
// TessivoTwain32, which speaks TWAIN 1.9 to the TWAIN 1.x manager and 2.4 to the 2.x one.
inline constexpr TwainApplicationVersion kBridgeTwainVersion{7, 9, "7.9.0"};

// Zeroed, then: Id 0, `version`, English (USA), protocol 2.4 with DG_CONTROL | DG_IMAGE |
// DF_APP2 when `twain2`, else 1.9 with DG_CONTROL | DG_IMAGE, and the maker, family and
// product texts of Tessivo.
Twain::TW_IDENTITY twain_application_identity(const TwainApplicationVersion& version, bool twain2);

}  // namespace TessivoCore
