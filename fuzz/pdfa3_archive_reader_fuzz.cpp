// libFuzzer target for the PDF/A-3 archive reader: any bytes, read as a whole file.
// Built and run by scripts/fuzz (clang, -fsanitize=fuzzer,address,undefined).
//
// Besides crashes and sanitizer reports it traps on work out of proportion to the input,
// which a time-out would only notice on files far larger than the fuzzer makes: keyword
// searches of the object scan beyond a few passes over the file, and large allocations
// (output buffers of the decoder) beyond what the decoding budgets allow.
#include "core/writers/internal/pdf_object_scan.h"
#include "core/writers/pdfa3_archive_reader.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// Small, so that a shape that decodes a stream again and again shows at fuzzing sizes.
constexpr std::size_t kAttachmentBudget = 1 << 20;
// Below this an allocation is bookkeeping (tables, names, map nodes), not decoded data.
constexpr std::size_t kLargeAllocation = 64 * 1024;

std::uint64_t largeAllocated = 0;

extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, std::size_t),
                                              void (*)(const volatile void*));
}

void on_malloc(const volatile void*, std::size_t bytes)
{
    if (bytes >= kLargeAllocation) largeAllocated += bytes;
}

void on_free(const volatile void*)
{
}

[[maybe_unused]] const int hooksInstalled =
    __sanitizer_install_malloc_and_free_hooks(on_malloc, on_free);

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace TessivoCore::Export;
    // Most inputs lack the header; give every fifth one the header so the scanner is reached.
    std::string bytes(reinterpret_cast<const char*>(data), size);
    if (size > 0 && data[0] % 5 == 0) bytes.insert(0, "%PDF-1.7\n");

    if (scan_pdf_objects(bytes).bytesSearched > 8 * bytes.size() + 64) __builtin_trap();

    // A decode's output grows by doubling (at most 4 times its size allocated in all), and
    // dictionary texts and names are copied a few times at most.
    largeAllocated = 0;
    const PdfA3Inspection inspection = inspect_pdfa3_bytes(bytes, kAttachmentBudget);
    if (largeAllocated > 4 * (kPdfA3MetadataBudget + kAttachmentBudget) + 16 * bytes.size())
        __builtin_trap();

    std::uint64_t total = 0;
    for (const auto& attachment : inspection.attachments) {
        if (attachment.size != attachment.data.size() || attachment.actualSha256.size() != 64)
            __builtin_trap();
        total += attachment.size;
    }
    if (total > kAttachmentBudget) __builtin_trap();
    return 0;
}
