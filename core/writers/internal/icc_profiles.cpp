#include "core/writers/internal/icc_profiles.h"

#include <string>

namespace TessivoCore::Export {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kHeaderSize = 128;
constexpr std::uint32_t kTagEntrySize = 12;
// D50 in s15Fixed16Number.
constexpr std::uint32_t kD50[3] = {0xF6D6, 0x10000, 0xD32D};
constexpr std::uint16_t kGamma = 0x0233;  // u8Fixed8Number 2.19921875

void append_be32(Bytes& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(value >> shift));
}

// `signature`: four characters.
void append_signature(Bytes& out, const char* signature)
{
    out.insert(out.end(), signature, signature + 4);
}

void append_zeros(Bytes& out, std::size_t count)
{
    out.insert(out.end(), count, 0);
}

// Every tag's data starts with its type signature (four characters) and four reserved zero
// bytes. (Built whole rather than appended to an empty vector: GCC 12 warns falsely about
// an overflow on that insert at -O2.)
Bytes tag_type_start(const char* signature)
{
    return Bytes{std::uint8_t(signature[0]),
                 std::uint8_t(signature[1]),
                 std::uint8_t(signature[2]),
                 std::uint8_t(signature[3]),
                 0,
                 0,
                 0,
                 0};
}

Bytes icc_desc_tag(const std::string& text)
{
    Bytes tag = tag_type_start("desc");
    append_be32(tag, std::uint32_t(text.size() + 1));
    tag.insert(tag.end(), text.begin(), text.end());
    tag.push_back(0);
    append_zeros(tag, 4 + 4);  // Unicode language code and count
    append_zeros(tag, 2 + 1);  // ScriptCode code and count
    append_zeros(tag, 67);     // ScriptCode text
    return tag;
}

Bytes icc_text_tag()
{
    static const char kText[] = "Public Domain";
    Bytes tag = tag_type_start("text");
    tag.insert(tag.end(), kText, kText + sizeof kText);  // with its zero byte
    return tag;
}

Bytes icc_xyz_tag(std::uint32_t x, std::uint32_t y, std::uint32_t z)
{
    Bytes tag = tag_type_start("XYZ ");
    append_be32(tag, x);
    append_be32(tag, y);
    append_be32(tag, z);
    return tag;
}

Bytes icc_curve_tag()
{
    Bytes tag = tag_type_start("curv");
    append_be32(tag, 1);
    tag.push_back(std::uint8_t(kGamma >> 8));
    tag.push_back(std::uint8_t(kGamma));
    return tag;
}

void icc_tag_entry(Bytes& table, const char* signature, std::uint32_t offset, std::uint32_t size)
{
    append_signature(table, signature);
    append_be32(table, offset);
    append_be32(table, size);
}

struct TagEntry {
    const char* signature;
    int dataIndex;  // several entries may share one piece of tag data
};

enum class ProfileKind { Gray, Rgb };

Bytes build_profile(ProfileKind kind, const std::vector<TagEntry>& entries,
                    const std::vector<Bytes>& tagData)
{
    const std::uint32_t tagCount = std::uint32_t(entries.size());
    std::vector<std::uint32_t> offsets;
    std::uint32_t offset = kHeaderSize + 4 + kTagEntrySize * tagCount;
    for (const Bytes& data : tagData) {
        offsets.push_back(offset);
        offset += std::uint32_t((data.size() + 3) / 4 * 4);
    }
    const std::uint32_t profileSize = offset;

    Bytes out;
    out.reserve(profileSize);
    const bool gray = kind == ProfileKind::Gray;
    append_be32(out, profileSize);
    append_be32(out, 0);  // preferred CMM
    append_be32(out, 0x02100000);
    append_signature(out, "mntr");
    append_signature(out, gray ? "GRAY" : "RGB ");
    append_signature(out, "XYZ ");
    // Fixed creation date 2026-01-01 00:00:00, so the bytes never change.
    for (std::uint16_t field : {2026, 1, 1, 0, 0, 0}) {
        out.push_back(std::uint8_t(field >> 8));
        out.push_back(std::uint8_t(field));
    }
    append_signature(out, "acsp");
    if (gray)
        append_signature(out, "MSFT");
    else
        append_be32(out, 0);
    append_zeros(out, 4 + 4 + 4 + 8 + 4);  // flags, manufacturer, model, attributes, intent
    for (std::uint32_t v : kD50) append_be32(out, v);
    if (gray)
        append_be32(out, 0);
    else
        append_signature(out, "TSVO");
    append_zeros(out, 44);

    append_be32(out, tagCount);
    for (const TagEntry& entry : entries)
        icc_tag_entry(out, entry.signature, offsets[entry.dataIndex],
                      std::uint32_t(tagData[entry.dataIndex].size()));
    for (const Bytes& data : tagData) {
        out.insert(out.end(), data.begin(), data.end());
        append_zeros(out, (4 - data.size() % 4) % 4);
    }
    return out;
}

}  // namespace

std::vector<std::uint8_t> build_sgray_icc_profile()
{
    return build_profile(ProfileKind::Gray, {{"desc", 0}, {"cprt", 1}, {"wtpt", 2}, {"kTRC", 3}},
                         {icc_desc_tag("sGray IEC61966-2.1"), icc_text_tag(),
                          icc_xyz_tag(kD50[0], kD50[1], kD50[2]), icc_curve_tag()});
}

std::vector<std::uint8_t> build_srgb_icc_profile()
{
    return build_profile(
        ProfileKind::Rgb,
        {{"desc", 0},
         {"cprt", 1},
         {"wtpt", 2},
         {"rXYZ", 3},
         {"gXYZ", 4},
         {"bXYZ", 5},
         {"rTRC", 6},
         {"gTRC", 6},
         {"bTRC", 6}},
        {icc_desc_tag("sRGB IEC61966-2.1"), icc_text_tag(), icc_xyz_tag(kD50[0], kD50[1], kD50[2]),
         icc_xyz_tag(0x6FA2, 0x38F5, 0x0390), icc_xyz_tag(0x6299, 0xB785, 0x18DA),
         icc_xyz_tag(0x24A0, 0x0F84, 0xB6CF), icc_curve_tag()});
}

}  // namespace TessivoCore::Export
