#include "core/writers/internal/pdf_archive_objects.h"

#include "core/writers/internal/icc_profiles.h"
#include "core/writers/internal/pdf_number_text.h"
#include "core/writers/internal/pdf_text_encoding.h"
#include "core/writers/internal/sha256.h"
#include "core/writers/internal/zlib_compressor.h"
#include "core/writers/numbered_file_name.h"

#include <algorithm>
#include <cstring>

namespace TessivoCore::Export {
namespace {

int hex_value(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// The bytes a reader sees in a string written by pdf_text_string: the literal's unescaped
// bytes, or the hex string's decoded bytes. Names are compared and kept distinct by these,
// since two UTF-8 names can write the same string (dropped control characters).
std::string pdf_string_bytes(const std::string& written)
{
    std::string bytes;
    if (written.size() < 2) return bytes;
    const std::string body = written.substr(1, written.size() - 2);
    if (written.front() == '<') {
        for (std::size_t i = 0; i + 1 < body.size(); i += 2)
            bytes += static_cast<char>(hex_value(body[i]) * 16 + hex_value(body[i + 1]));
        return bytes;
    }
    for (std::size_t i = 0; i < body.size(); ++i) {
        if (body[i] != '\\' || i + 1 == body.size()) {
            bytes += body[i];
            continue;
        }
        const char escaped = body[++i];
        bytes += escaped == 'n' ? '\n' : escaped == 'r' ? '\r' : escaped == 't' ? '\t' : escaped;
    }
    return bytes;
}

bool stored_as_given(const std::string& mimeType)
{
    return mimeType == "image/jpeg" || mimeType == "image/png" || mimeType == "application/zip";
}

}  // namespace

std::string pdf_name_escape(const std::string& name)
{
    if (name.empty()) return "application#2Foctet-stream";
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x21 || byte > 0x7E || std::strchr("#%()/<>[]{}", c) != nullptr) {
            out += '#';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        } else {
            out += c;
        }
    }
    return out;
}

void write_metadata_object(PdfOffsetTable& offsets, AtomicFileWriter& out, int number,
                           const std::string& packet)
{
    std::string dictionary = "<< /Type /Metadata /Subtype /XML /Length ";
    append_pdf_integer(dictionary, static_cast<std::int64_t>(packet.size()));
    dictionary += " >>";
    write_pdf_stream_object(offsets, out, number, dictionary,
                            reinterpret_cast<const std::uint8_t*>(packet.data()), packet.size());
}

void write_output_intent_objects(PdfOffsetTable& offsets, AtomicFileWriter& out, int iccNumber,
                                 int intentNumber, bool colour)
{
    const std::vector<std::uint8_t> profile =
        colour ? build_srgb_icc_profile() : build_sgray_icc_profile();
    const std::vector<std::uint8_t> packed = zlib_compress(profile.data(), profile.size(), 0);
    std::string dictionary =
        colour ? "<< /N 3 /Alternate /DeviceRGB" : "<< /N 1 /Alternate /DeviceGray";
    dictionary += " /Filter /FlateDecode /Length ";
    append_pdf_integer(dictionary, static_cast<std::int64_t>(packed.size()));
    dictionary += " >>";
    write_pdf_stream_object(offsets, out, iccNumber, dictionary, packed.data(), packed.size());

    const char* space = colour ? "sRGB" : "sGray";
    std::string intent = pdf_object_header(intentNumber);
    intent += "<< /Type /OutputIntent /S /GTS_PDFA1\n";
    intent += std::string("   /OutputConditionIdentifier (") + space + ")\n";
    intent += "   /RegistryName (http://www.color.org)\n";
    intent += std::string("   /Info (") + space + " IEC61966-2.1)\n";
    intent += "   /DestOutputProfile " + pdf_object_reference(iccNumber) + " >>\nendobj\n";
    write_pdf_object(offsets, out, intentNumber, intent);
}

PdfAttachmentEntry prepare_attachment(const PdfEmbeddedAttachment& attachment, int index,
                                      std::set<std::string>& usedNames)
{
    PdfAttachmentEntry entry;
    entry.fileName = attachment.fileName;
    if (entry.fileName.empty()) {
        std::string number;
        append_pdf_integer(number, index + 1);
        entry.fileName = "page_" + std::string(number.size() < 3 ? 3 - number.size() : 0, '0') +
                         number + "_original.jpg";
    }
    const std::string original = entry.fileName;
    for (int copy = 2; usedNames.count(pdf_string_bytes(pdf_text_string(entry.fileName))) != 0;
         ++copy)
        entry.fileName = numbered_file_name(original, copy);
    usedNames.insert(pdf_string_bytes(pdf_text_string(entry.fileName)));

    entry.mimeType = attachment.mimeType.empty() ? "application/octet-stream" : attachment.mimeType;
    entry.relationship = attachment.relationship.empty() ? "Source" : attachment.relationship;
    const std::string digest = !attachment.sha256Hex.empty()
                                   ? attachment.sha256Hex
                                   : sha256_hex(attachment.data.data(), attachment.data.size());
    entry.description = attachment.description.empty()
                            ? "Unaltered original scan (SHA-256: " + digest + ")"
                            : attachment.description + " (SHA-256: " + digest + ")";
    return entry;
}

void write_attachment_objects(PdfOffsetTable& offsets, AtomicFileWriter& out, int filespecNumber,
                              int embeddedNumber, const PdfAttachmentEntry& entry,
                              const std::vector<std::uint8_t>& data, const PdfTimestamp& timestamp)
{
    std::vector<std::uint8_t> packed;
    if (!stored_as_given(entry.mimeType)) {
        packed = zlib_compress(data.data(), data.size(), 0);
        if (packed.empty() || packed.size() >= data.size())
            std::vector<std::uint8_t>().swap(packed);
    }
    const bool compressed = !packed.empty();
    const std::vector<std::uint8_t>& stored = compressed ? packed : data;

    std::string dictionary = "<< /Type /EmbeddedFile\n   /Subtype /" +
                             pdf_name_escape(entry.mimeType) + "\n   /Params << /Size ";
    append_pdf_integer(dictionary, static_cast<std::int64_t>(data.size()));
    dictionary += " /ModDate (" + timestamp.pdfDate + ") >>\n";
    if (compressed) dictionary += "   /Filter /FlateDecode\n";
    dictionary += "   /Length ";
    append_pdf_integer(dictionary, static_cast<std::int64_t>(stored.size()));
    dictionary += "\n>>";
    write_pdf_stream_object(offsets, out, embeddedNumber, dictionary, stored.data(), stored.size());

    const std::string name = pdf_text_string(entry.fileName);
    std::string filespec = pdf_object_header(filespecNumber);
    filespec += "<< /Type /Filespec\n   /F " + name + "\n   /UF " + name + "\n";
    filespec += "   /Desc " + pdf_text_string(entry.description) + "\n";
    filespec += "   /AFRelationship /" + pdf_name_escape(entry.relationship) + "\n";
    filespec += "   /EF << /F " + pdf_object_reference(embeddedNumber) + " /UF " +
                pdf_object_reference(embeddedNumber) + " >>\n>>\nendobj\n";
    write_pdf_object(offsets, out, filespecNumber, filespec);
}

std::string compose_name_tree(int number, std::vector<std::pair<std::string, int>> names)
{
    std::vector<std::pair<std::string, std::pair<std::string, int>>> keyed;
    keyed.reserve(names.size());
    for (auto& [name, filespec] : names) {
        std::string written = pdf_text_string(name);
        std::string key = pdf_string_bytes(written);
        keyed.emplace_back(std::move(key), std::make_pair(std::move(written), filespec));
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string object = pdf_object_header(number) + "<< /EmbeddedFiles << /Names [";
    for (const auto& [key, entry] : keyed)
        object += ' ' + entry.first + ' ' + pdf_object_reference(entry.second);
    object += " ] >> >>\nendobj\n";
    return object;
}

}  // namespace TessivoCore::Export
