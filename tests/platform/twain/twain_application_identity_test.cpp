// The identities our two programs present to a TWAIN manager: each its own version, the
// protocol after the manager it talks to.

#include "platform/twain/twain_application_identity.h"

#include <gtest/gtest.h>

#include "platform/twain/twain_text.h"

namespace TessivoCore {
namespace {

using namespace Twain;

TEST(TwainApplicationIdentity, EachProgramAnnouncesItsOwnVersion)
{
    // Only what varies has a column; the major version is 7 in every row and is checked as a
    // constant. The info text has to agree with the numbers, so minor 9 goes with "7.9.0".
    struct Row {
        const char* name;
        TwainApplicationVersion version;
        bool twain2;
        TW_UINT16 minor;
        const char* info;
        TW_UINT16 protocol_major;
        TW_UINT16 protocol_minor;
        TW_UINT32 groups;
    };
    // The last two rows share a version and differ in the manager, the first and last share the
    // manager and differ in version, so each input is seen to change only its own fields. A 2.x
    // manager adds one bit to the groups: 3 becomes 0x20000003.
    const Row rows[] = {
        {"the desktop program", kDesktopTwainVersion, true, 0, "7.0.0", 2, 4, 0x20000003},
        {"the bridge to a TWAIN 1.x manager", kBridgeTwainVersion, false, 9, "7.9.0", 1, 9, 3},
        {"the bridge to a TWAIN 2.x manager", kBridgeTwainVersion, true, 9, "7.9.0", 2, 4,
         0x20000003},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const TW_IDENTITY identity = twain_application_identity(row.version, row.twain2);
        // The manager gives out the Id when it is opened, so the program hands over 0.
        EXPECT_EQ(TW_UINT32{identity.Id}, 0u);  // copies: the record is packed
        EXPECT_EQ(identity.Version.MajorNum, 7);
        EXPECT_EQ(identity.Version.MinorNum, row.minor);
        EXPECT_EQ(str32_text(identity.Version.Info), row.info);
        EXPECT_EQ(identity.Version.Language, TWLG_ENGLISH_USA);
        EXPECT_EQ(identity.Version.Country, TWCY_USA);
        EXPECT_EQ(identity.ProtocolMajor, row.protocol_major);
        EXPECT_EQ(identity.ProtocolMinor, row.protocol_minor);
        EXPECT_EQ(TW_UINT32{identity.SupportedGroups}, row.groups);
        EXPECT_EQ(str32_text(identity.Manufacturer), "Orvane Labs");
        EXPECT_EQ(str32_text(identity.ProductFamily), "Tessivo");
        EXPECT_EQ(str32_text(identity.ProductName), "Tessivo Razizizode");
    }
}

}  // namespace
}  // namespace TessivoCore
