#include "platform/twain/twain_application_identity.h"

#include "platform/twain/twain_text.h"

namespace TessivoCore {

using namespace Twain;

TW_IDENTITY twain_application_identity(const TwainApplicationVersion& version, bool twain2)
{
    TW_IDENTITY identity{};
    identity.Version.MajorNum = version.major;
    identity.Version.MinorNum = version.minor;
    identity.Version.Language = TWLG_ENGLISH_USA;
    identity.Version.Country = TWCY_USA;
    set_str32_text(identity.Version.Info, version.info);
    identity.ProtocolMajor = twain2 ? 2 : 1;
    identity.ProtocolMinor = twain2 ? 4 : 9;
    identity.SupportedGroups = DG_CONTROL | DG_IMAGE | (twain2 ? DF_APP2 : 0);
    set_str32_text(identity.Manufacturer, "Orvane Labs");
    set_str32_text(identity.ProductFamily, "Tessivo");
    set_str32_text(identity.ProductName, "Tessivo Razizizode");
    return identity;
}

}  // namespace TessivoCore
