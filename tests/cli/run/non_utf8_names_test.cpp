/*
 * Checks how raw file name bytes are shown: valid UTF-8 is kept as text, and each byte outside it
 * becomes \x and two hex digits.
 */
#include "cli/run/non_utf8_names.h"

#include <gtest/gtest.h>

namespace Tessivo {
namespace {

// Valid text stays readable around the bytes that cannot be shown as text.
TEST(ShownBytes, KeepsValidTextAndEscapesEveryOtherByte)
{
    // The overlong slash C0 AF must not turn into "/", and after the surrogate's three escaped
    // bytes the plain "x" is still kept.
    const struct {
        const char* name;
        QByteArray bytes;
        QString shown;
    } cases[] = {
        {"ASCII", "scan.pdf", QStringLiteral("scan.pdf")},
        {"accented and non-BMP", "caf\xC3\xA9 \xF0\x9F\x98\x80",
         QString::fromUtf8("caf\xC3\xA9 \xF0\x9F\x98\x80")},
        {"Latin-1 byte", "r\xE9sum\xE9.pdf", QStringLiteral("r\\xE9sum\\xE9.pdf")},
        {"sequence cut short", "a\xC3", QStringLiteral("a\\xC3")},
        {"overlong slash", "\xC0\xAF", QStringLiteral("\\xC0\\xAF")},
        {"surrogate half", "\xED\xA0\x80x", QStringLiteral("\\xED\\xA0\\x80x")},
    };
    for (const auto& c : cases) EXPECT_EQ(shownBytes(c.bytes), c.shown) << c.name;
}

}  // namespace
}  // namespace Tessivo
