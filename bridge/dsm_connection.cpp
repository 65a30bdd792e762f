#include "bridge/dsm_connection.h"

#include "platform/twain/twain_manager_names.h"
#include "platform/twain/twain_text.h"

namespace TessivoBridge {

using namespace TessivoCore::Twain;

namespace {

TW_IDENTITY applicationIdentity(bool twain2)
{
    TW_IDENTITY identity{};
    identity.Id = 0;
    identity.Version.MajorNum = 7;
    identity.Version.MinorNum = 9;
    identity.Version.Language = TWLG_ENGLISH_USA;
    identity.Version.Country = TWCY_USA;
    TessivoCore::set_str32_text(identity.Version.Info, "7.9.0");
    identity.ProtocolMajor = twain2 ? 2 : 1;
    identity.ProtocolMinor = twain2 ? 4 : 9;
    identity.SupportedGroups = DG_CONTROL | DG_IMAGE | (twain2 ? DF_APP2 : 0);
    TessivoCore::set_str32_text(identity.Manufacturer, "Orvane Labs");
    TessivoCore::set_str32_text(identity.ProductFamily, "Tessivo");
    TessivoCore::set_str32_text(identity.ProductName, "Tessivo Razizizode");
    return identity;
}

}  // namespace

std::vector<DsmManager> bridgeManagers()
{
    return {{TessivoCore::twain1_manager_library(), false},
            {TessivoCore::twain2_manager_library(), true}};
}

bool DsmConnection::open(const DsmManager& manager, TW_HANDLE parent)
{
    twain2_ = manager.twain2;
    return load(manager.library) == Load::loaded &&
           TwainDsmConnection::open(applicationIdentity(twain2_), parent);
}

bool DsmConnection::isTwain2Session() const
{
    return twain2_ && manager_is_twain2();
}

}  // namespace TessivoBridge
