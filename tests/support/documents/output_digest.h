// Digests that pin the bytes a writer produced, for tests that must notice any change in an
// output file. PDF files carry the time of writing (Info dates, XMP dates) and an identifier
// made from the path and that time; those are blanked in place (same length, so every offset
// stays) before hashing. Everything else, page images included, counts byte for byte.
#pragma once

#include <filesystem>
#include <string>

namespace TessivoTest {

// SHA-256 (64 lower-case hex digits) of the file at `path` with every "D:YYYYMMDDHHMMSS"
// date, "YYYY-MM-DDTHH:MM:SSZ" date and "/ID [<hex> <hex>]" entry turned to zeros; empty when
// the file cannot be read. Files without such text (TIFF) are hashed as they are.
std::string normalised_output_digest(const std::filesystem::path& path);

}  // namespace TessivoTest
