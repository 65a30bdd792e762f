// Shared pieces of the PDF writer tests: generated pages, the real-tool oracles
// (qpdf, poppler-utils) and a reader for the file skeleton the writer lays out.
#pragma once

#include "core/writers/pdf_page_records.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace TessivoTest {

// A grey page with a gradient, dark blocks, thin lines and scattered dots, so that the
// threshold decides many pixels and G4 has runs of every length. Deterministic in `seed`.
std::vector<std::uint8_t> make_grey_page(int width, int height, unsigned seed);

// The page as 1-bit rows of a binary PBM (bit 1 = black, MSB first, rows padded to bytes).
std::vector<std::uint8_t> threshold_to_pbm_rows(const std::vector<std::uint8_t>& page, int width,
                                                int height, int threshold);

// A PBM (P4) image read back: size and rows, the bits past the width cleared.
struct PbmImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rows;
};
PbmImage read_pbm(const std::filesystem::path& path);

// Every image of `pdf` extracted with pdfimages, in page order. Fails the test on a tool error.
std::vector<PbmImage> extract_images(const std::filesystem::path& pdf);

// Runs `qpdf --check`; returns its exit code (0 = clean), with output for messages.
int qpdf_check(const std::filesystem::path& pdf, std::string& output);

// The skeleton of a file as written: the offsets of the cross-reference table, the
// trailer dictionary text and startxref. `valid` is false when the tail cannot be read.
struct PdfSkeleton {
    bool valid = false;
    std::uint64_t startxref = 0;
    int size = 0;
    std::vector<std::uint64_t> offsets;  // index = object number; entry 0 unused
    std::string trailer;                 // from "trailer\n" to the end of the file
};
PdfSkeleton read_skeleton(const std::string& file);

// The text of object `number` ("n 0 obj\n" .. "endobj\n") at its recorded offset.
std::string object_text(const std::string& file, const PdfSkeleton& skeleton, int number);

// Checks every stream object the way strict validators do: "stream" + LF, exactly /Length
// bytes of data, then an end-of-line and "endstream". Returns the faults found, one per
// line naming the object; empty when every stream is framed right.
std::string stream_framing_faults(const std::string& file, const PdfSkeleton& skeleton);

// A provider over pages held by the test.
struct HeldPage {
    std::vector<std::uint8_t> pixels;
    int width = 0;
    int height = 0;
    int dpi = 300;
    int threshold = 128;
    std::vector<TessivoCore::Export::PdfTextWord> words;
};
void fill_streamed_page(const HeldPage& held, TessivoCore::Export::PdfStreamedPage& page);

// The names of the files in `folder`.
std::vector<std::string> folder_listing(const std::filesystem::path& folder);

}  // namespace TessivoTest
