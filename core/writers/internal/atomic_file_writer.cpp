#include "core/writers/internal/atomic_file_writer.h"

#include "core/writers/output_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <random>

namespace TessivoCore::Export {
namespace {

constexpr char kPartSuffix[] = ".part";
constexpr std::size_t kRandomDigits = 16;
constexpr time_t kStalePartSeconds = 86400;

std::string system_error(const std::string& what, const std::string& path)
{
    return what + " '" + path + "': " + std::strerror(errno);
}

// "." + a target name + "." + 16 lower-case hex digits + ".part", as open() names them.
bool is_part_name(const std::string& name)
{
    const std::size_t suffix = sizeof kPartSuffix - 1;
    if (name.size() < 2 + 1 + kRandomDigits + suffix || name[0] != '.' ||
        name.compare(name.size() - suffix, suffix, kPartSuffix) != 0)
        return false;
    const std::size_t digits = name.size() - suffix - kRandomDigits;
    for (std::size_t i = digits; i < digits + kRandomDigits; ++i) {
        const char c = name[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return name[digits - 1] == '.';
}

// A writer killed mid-write leaves its temporary file behind; the next writer into the same
// folder removes those of a day or more, when they are regular files of this user. A
// younger one may be a writer still at work, and anything else is not ours to delete.
void remove_stale_parts(const std::filesystem::path& folder)
{
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) return;
    const time_t staleBefore = std::time(nullptr) - kStalePartSeconds;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        struct stat status {};
        if (!is_part_name(name) ||
            ::fstatat(::dirfd(dir), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISREG(status.st_mode) && status.st_uid == ::geteuid() &&
            status.st_mtime <= staleBefore)
            ::unlinkat(::dirfd(dir), name.c_str(), 0);
    }
    ::closedir(dir);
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
    if (const std::string refusal = output_replacement_refusal(targetPath); !refusal.empty())
        return fail("cannot replace '" + targetPath + "': " + refusal);
    targetPath_ = targetPath;
    remove_stale_parts(target.parent_path());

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
            return fail(system_error("cannot create", targetPath));
        }
        file_ = ::fdopen(fd, "wb");
        if (file_ == nullptr) {
            const std::string message = system_error("cannot create", targetPath);
            ::close(fd);
            ::unlink(candidate.c_str());
            return fail(message);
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
        return fail(system_error("cannot write", targetPath_));
    size_ += size;
    return true;
}

bool AtomicFileWriter::patch(std::uint64_t offset, const void* data, std::size_t size)
{
    if (file_ == nullptr) return fail(error_.empty() ? "file not open" : error_);
    if (offset > size_ || size > size_ - offset) return fail("patch beyond the written bytes");
    if (::fseeko(file_, static_cast<off_t>(offset), SEEK_SET) != 0 ||
        std::fwrite(data, 1, size, file_) != size || ::fseeko(file_, 0, SEEK_END) != 0)
        return fail(system_error("cannot write", targetPath_));
    return true;
}

bool AtomicFileWriter::commit()
{
    if (file_ == nullptr) return fail(error_.empty() ? "file not open" : error_);
    if (std::fflush(file_) != 0) return fail(system_error("cannot write", targetPath_));
    if (::fsync(::fileno(file_)) != 0) return fail(system_error("cannot write", targetPath_));
    std::FILE* file = file_;
    file_ = nullptr;
    if (std::fclose(file) != 0) return fail(system_error("cannot write", targetPath_));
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
