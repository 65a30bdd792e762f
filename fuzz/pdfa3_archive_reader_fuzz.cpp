// libFuzzer target for the PDF/A-3 archive reader: any bytes, read as a whole file.
// Built and run by scripts/fuzz (clang, -fsanitize=fuzzer,address,undefined).
#include "core/writers/pdfa3_archive_reader.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Most inputs lack the header; give every fifth one the header so the scanner is reached.
    std::string bytes(reinterpret_cast<const char*>(data), size);
    if (size > 0 && data[0] % 5 == 0) bytes.insert(0, "%PDF-1.7\n");
    const TessivoCore::Export::PdfA3Inspection inspection =
        TessivoCore::Export::inspect_pdfa3_bytes(bytes);
    std::uint64_t total = 0;
    for (const auto& attachment : inspection.attachments) {
        if (attachment.size != attachment.data.size() || attachment.actualSha256.size() != 64)
            __builtin_trap();
        total += attachment.size;
    }
    if (total > 268435456) __builtin_trap();
    return 0;
}
