// The rule for what an output may replace, judged by owners and permission bits (root is
// refused a read-only file too), and both writers keeping it: a refused target keeps its
// bytes, and a link is replaced rather than written through.
#include "core/writers/output_file.h"
#include "core/writers/pdf_writer.h"
#include "tests/core/writers/test_pages.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <ostream>
#include <string>

namespace TessivoCore::Export {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kOtherUser = 54321;

enum class Entry { None, File, Link, Fifo, Folder };

struct RuleCase {
    const char* name;
    Entry entry;
    mode_t mode;      // of the file (a link's target is a writable file of the user)
    bool otherOwner;  // the entry belongs to another user: built only as root
    bool shared;      // the folder is sticky and writable by all
    const char* refusal;
};

const RuleCase kRuleCases[] = {
    {"nothing there", Entry::None, 0, false, false, ""},
    {"a writable file of the user", Entry::File, 0644, false, false, ""},
    {"a read-only file of the user", Entry::File, 0444, false, false, "the file is read-only"},
    {"a file of the user with only group and other write bits", Entry::File, 0466, false, false,
     "the file is read-only"},
    {"a writable file of the user in a shared folder", Entry::File, 0644, false, true, ""},
    {"a link of the user in a shared folder", Entry::Link, 0644, false, true, ""},
    {"another user's file writable by all", Entry::File, 0666, true, false, ""},
    {"another user's file", Entry::File, 0644, true, false,
     "the file belongs to another user and is not writable by you"},
    {"another user's file writable by all in a shared folder", Entry::File, 0666, true, true,
     "it belongs to another user in a shared folder"},
    {"another user's link in a shared folder", Entry::Link, 0644, true, true,
     "it belongs to another user in a shared folder"},
    {"a FIFO", Entry::Fifo, 0666, false, false, "it is not a regular file"},
    {"a folder", Entry::Folder, 0755, false, false, "it is not a regular file"},
};

void PrintTo(const RuleCase& c, std::ostream* out)
{
    *out << c.name;
}

class ReplacementRule : public testing::TestWithParam<RuleCase> {};

TEST_P(ReplacementRule, RefusesWhatTheUserMayNotReplace)
{
    const RuleCase& c = GetParam();
    if (c.otherOwner && ::geteuid() != 0) GTEST_SKIP() << "only root can give a file away";
    const fs::path folder = TessivoTest::make_temp_dir("rule");
    if (c.shared) {
        ASSERT_EQ(::chmod(folder.c_str(), 01777), 0);
    }
    const fs::path target = folder / "out.json";
    const fs::path linked = folder / "linked.json";
    switch (c.entry) {
        case Entry::None:
            break;
        case Entry::File:
            ASSERT_TRUE(TessivoTest::write_file_bytes(target, "earlier"));
            ASSERT_EQ(::chmod(target.c_str(), c.mode), 0);
            break;
        case Entry::Link:
            ASSERT_TRUE(TessivoTest::write_file_bytes(linked, "earlier"));
            fs::create_symlink(linked, target);
            break;
        case Entry::Fifo:
            ASSERT_EQ(::mkfifo(target.c_str(), c.mode), 0);
            break;
        case Entry::Folder:
            fs::create_directory(target);
            break;
    }
    if (c.otherOwner) {
        ASSERT_EQ(::lchown(target.c_str(), kOtherUser, kOtherUser), 0);
    }

    EXPECT_EQ(output_replacement_refusal(target.string()), c.refusal);
    if (c.entry == Entry::Fifo || c.entry == Entry::Folder) return;

    std::string error;
    const bool written = write_output_file(target.string(), "new", error);
    EXPECT_EQ(written, std::string(c.refusal).empty()) << error;
    if (written) {
        EXPECT_EQ(TessivoTest::read_file_bytes(target), "new");
        EXPECT_FALSE(fs::is_symlink(target)) << "the link itself is replaced";
        if (c.entry == Entry::Link) {
            EXPECT_EQ(TessivoTest::read_file_bytes(linked), "earlier");
        }
    } else {
        EXPECT_EQ(error, "cannot replace '" + target.string() + "': " + c.refusal);
        EXPECT_EQ(TessivoTest::read_file_bytes(c.entry == Entry::Link ? linked : target),
                  "earlier");
    }
}

INSTANTIATE_TEST_SUITE_P(Entries, ReplacementRule, testing::ValuesIn(kRuleCases),
                         [](const testing::TestParamInfo<RuleCase>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                             return name;
                         });

// The document writers keep the same rule, through the atomic writer they share.
TEST(OutputFile, ThePdfWriterRefusesAReadOnlyFileAndReplacesALink)
{
    const fs::path folder = TessivoTest::make_temp_dir("rule");
    const TessivoTest::GrayPage page = TessivoTest::make_noise_page(64, 64, 40, 3);
    const auto write = [&](const fs::path& path, std::string& error) {
        return PdfWriter::write_streaming_1bit_pdf(
            path.string(), 1,
            [&](int, PdfStreamedPage& out) {
                out.pixels = page.pixels.data();
                out.width = page.width;
                out.height = page.height;
                return true;
            },
            PdfExportOptions(), error);
    };
    const fs::path locked = folder / "locked.pdf";
    ASSERT_TRUE(TessivoTest::write_file_bytes(locked, "earlier"));
    ASSERT_EQ(::chmod(locked.c_str(), 0444), 0);
    std::string error;
    EXPECT_FALSE(write(locked, error));
    EXPECT_NE(error.find("cannot replace '" + locked.string() + "': the file is read-only"),
              std::string::npos)
        << error;
    EXPECT_EQ(TessivoTest::read_file_bytes(locked), "earlier");

    const fs::path link = folder / "link.pdf";
    fs::create_symlink(locked, link);
    error.clear();
    EXPECT_TRUE(write(link, error)) << error;
    EXPECT_FALSE(fs::is_symlink(link));
    EXPECT_EQ(TessivoTest::read_file_bytes(link).substr(0, 5), "%PDF-");
    EXPECT_EQ(TessivoTest::read_file_bytes(locked), "earlier");
}

}  // namespace
}  // namespace TessivoCore::Export
