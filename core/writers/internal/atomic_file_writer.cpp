#include "core/writers/internal/atomic_file_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>

namespace TessivoCore::Export {
namespace {

std::string system_error(const std::string& what, const std::string& path)
{
    return what + " '" + path + "': " + std::strerror(errno);
}

}  // namespace

AtomicFileWriter::~AtomicFileWriter()
{
    discard();
}

bool AtomicFileWriter::fail(const std::string& message)
{
    if (error_.empty()) error_ = message;
    discard();
    return false;
}

bool AtomicFileWriter::open(const std::string& targetPath)
{
    if (file_ != nullptr || !error_.empty()) return fail("writer already used");
    if (targetPath.empty()) return fail("empty output path");
    std::error_code ec;
    const std::filesystem::path target(targetPath);
    if (!target.has_filename()) return fail("output path names a folder: '" + targetPath + "'");
    if (std::filesystem::is_directory(target, ec))
        return fail("output path names a folder: '" + targetPath + "'");
    targetPath_ = targetPath;

    // Open with O_EXCL under a fresh name rather than mkstemp, so that the umask sets the
    // permissions as for any new file instead of mkstemp's 0600.
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, ".%016llx.part",
                      static_cast<unsigned long long>(random()));
        // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on "." + string.
        std::string name = ".";
        name += target.filename().string();
        name += suffix;
        const std::string candidate = (target.parent_path() / name).string();
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return fail(system_error("cannot create a file beside", targetPath));
        }
        file_ = ::fdopen(fd, "wb");
        if (file_ == nullptr) {
            ::close(fd);
            ::unlink(candidate.c_str());
            return fail(system_error("cannot open", candidate));
        }
        tempPath_ = candidate;
        return true;
    }
    return fail("cannot find a free temporary name beside '" + targetPath + "'");
}

bool AtomicFileWriter::write(const void* data, std::size_t size)
{
    if (file_ == nullptr) return fail(error_.empty() ? "file not open" : error_);
    if (size == 0) return true;
    if (std::fwrite(data, 1, size, file_) != size)
        return fail(system_error("cannot write", tempPath_));
    size_ += size;
    return true;
}

bool AtomicFileWriter::patch(std::uint64_t offset, const void* data, std::size_t size)
{
    if (file_ == nullptr) return fail(error_.empty() ? "file not open" : error_);
    if (offset > size_ || size > size_ - offset) return fail("patch beyond the written bytes");
    if (::fseeko(file_, static_cast<off_t>(offset), SEEK_SET) != 0 ||
        std::fwrite(data, 1, size, file_) != size || ::fseeko(file_, 0, SEEK_END) != 0)
        return fail(system_error("cannot write", tempPath_));
    return true;
}

bool AtomicFileWriter::commit()
{
    if (file_ == nullptr) return fail(error_.empty() ? "file not open" : error_);
    if (std::fflush(file_) != 0) return fail(system_error("cannot write", tempPath_));
    if (::fsync(::fileno(file_)) != 0) return fail(system_error("cannot sync", tempPath_));
    std::FILE* file = file_;
    file_ = nullptr;
    if (std::fclose(file) != 0) return fail(system_error("cannot close", tempPath_));
    if (std::rename(tempPath_.c_str(), targetPath_.c_str()) != 0)
        return fail(system_error("cannot replace", targetPath_));
    tempPath_.clear();
    return true;
}

void AtomicFileWriter::discard()
{
    if (file_ != nullptr) {
        std::fclose(file_);
        file_ = nullptr;
    }
    if (!tempPath_.empty()) {
        ::unlink(tempPath_.c_str());
        tempPath_.clear();
    }
}

}  // namespace TessivoCore::Export
