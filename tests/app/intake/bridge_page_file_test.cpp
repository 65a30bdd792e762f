// Page files named by the bridge: only regular files directly inside the client's folder
// are read and deleted, and a header above the pixel limit is refused before decoding.

#include "app/intake/bridge_page_file.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>

#include <filesystem>

#include "tests/support/gui_application.h"
#include "tests/support/test_environment.h"

namespace TessivoTest {
namespace {

using Tessivo::BridgePageFile;
using Tessivo::takeBridgePageFile;

QString q(const std::filesystem::path& path)
{
    return QString::fromStdString(path.string());
}

void writeBmp(const std::filesystem::path& path)
{
    QImage image(12, 7, QImage::Format_Grayscale8);
    image.fill(90);
    ASSERT_TRUE(image.save(q(path), "BMP"));
}

class BridgePageFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        ensure_gui_application();
        root_ = make_temp_dir("page-files");
        folder_ = root_ / "scan";
        outside_ = root_ / "elsewhere";
        std::filesystem::create_directory(folder_);
        std::filesystem::create_directory(outside_);
        std::filesystem::create_directory(folder_ / "nested");
        writeBmp(outside_ / "victim.bmp");
    }

    std::filesystem::path root_, folder_, outside_;
};

TEST_F(BridgePageFileTest, PagesInsideTheFolderAreLoadedOnceAndDeleted)
{
    writeBmp(folder_ / "page_00001.bmp");
    // A "|" and a name without the BMP suffix: the content decides the format.
    writeBmp(folder_ / "a|b.page");
    for (const char* name : {"page_00001.bmp", "a|b.page"}) {
        SCOPED_TRACE(name);
        QImage image;
        EXPECT_EQ(takeBridgePageFile(q(folder_ / name), q(folder_), image), BridgePageFile::loaded);
        EXPECT_EQ(image.size(), QSize(12, 7));
        EXPECT_FALSE(std::filesystem::exists(folder_ / name));
    }
}

TEST_F(BridgePageFileTest, PathsLeadingOutOfTheFolderAreLeftAlone)
{
    std::filesystem::create_symlink(outside_ / "victim.bmp", folder_ / "link.bmp");
    writeBmp(folder_ / "nested" / "deeper.bmp");
    struct Row {
        const char* name;
        std::filesystem::path path;
    };
    const Row rows[] = {
        {"a file of another folder", outside_ / "victim.bmp"},
        {"a climb out with ..", folder_ / ".." / "elsewhere" / "victim.bmp"},
        {"a link inside pointing out", folder_ / "link.bmp"},
        {"a file in a subfolder", folder_ / "nested" / "deeper.bmp"},
        {"the folder itself", folder_},
        {"a relative path", "victim.bmp"},
    };
    const QString previous = QDir::currentPath();
    QDir::setCurrent(q(outside_));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QImage image;
        EXPECT_EQ(takeBridgePageFile(q(row.path), q(folder_), image),
                  BridgePageFile::outsideFolder);
        EXPECT_TRUE(image.isNull());
    }
    QDir::setCurrent(previous);
    EXPECT_TRUE(std::filesystem::exists(outside_ / "victim.bmp"));
    EXPECT_TRUE(std::filesystem::exists(folder_ / "nested" / "deeper.bmp"));
}

TEST_F(BridgePageFileTest, UnreadableAndOversizedPagesAreDeletedWithoutAnImage)
{
    ASSERT_TRUE(write_file_bytes(folder_ / "garbage.bmp", "BM not really a bitmap"));
    // A header claiming 16385 x 16384 pixels, one column above the limit. (Qt 6.4 would
    // refuse to decode it too, at its 1 GiB allocation check; the bound does not rely on
    // that.)
    ASSERT_TRUE(write_file_bytes(folder_ / "huge.pbm", "P4\n16385 16384\n"));

    for (const char* name : {"garbage.bmp", "huge.pbm"}) {
        SCOPED_TRACE(name);
        QImage image;
        EXPECT_EQ(takeBridgePageFile(q(folder_ / name), q(folder_), image),
                  BridgePageFile::unreadable);
        EXPECT_TRUE(image.isNull());
        EXPECT_FALSE(std::filesystem::exists(folder_ / name));
    }
    QImage image;
    EXPECT_EQ(takeBridgePageFile(q(folder_ / "missing.bmp"), q(folder_), image),
              BridgePageFile::unreadable);
}

}  // namespace
}  // namespace TessivoTest
