/*
 * Decides whether an output may replace what stands at its path, and writes whole files through an
 * atomic writer. The refusal check reads type, owner and mode with lstat and gives a reason, or an
 * empty string when there is none. OutputFile expects open, write and commit in that order, and
 * its flag open_ makes later writes and commits fail once one step has failed.
 */
#include "core/writers/output_file.h"

#include "core/writers/internal/atomic_file_writer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

namespace TessivoCore::Export {
namespace {

// The effective group is compared first because POSIX leaves open whether getgroups lists it.
bool in_own_groups(gid_t group)
{
    if (group == ::getegid()) return true;
    const int count = ::getgroups(0, nullptr);
    if (count <= 0) return false;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    // A failed second call gives -1, so the loop does not run and the answer is false.
    const int read = ::getgroups(count, groups.data());
    for (int i = 0; i < read; ++i) {
        if (groups[std::size_t(i)] == group) return true;
    }
    return false;
}

// The write bit that applies to the user, as the kernel picks it for anyone but root.
bool write_bit_set(const struct stat& entry)
{
    // Only the first matching class counts: an owner facing mode 0466 is refused, although group
    // and others may write.
    if (entry.st_uid == ::geteuid()) return (entry.st_mode & S_IWUSR) != 0;
    if (in_own_groups(entry.st_gid)) return (entry.st_mode & S_IWGRP) != 0;
    return (entry.st_mode & S_IWOTH) != 0;
}

// A folder where others may put or replace entries: sticky (as /tmp) or writable by all.
bool shared_folder(const std::string& path)
{
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (folder.empty()) folder = ".";
    struct stat status {};
    if (::stat(folder.c_str(), &status) != 0) return false;
    return (status.st_mode & (S_ISVTX | S_IWOTH)) != 0;
}

}  // namespace

std::string output_replacement_refusal(const std::string& path)
{
    struct stat entry {};
    if (path.empty() || ::lstat(path.c_str(), &entry) != 0) return {};
    const bool link = S_ISLNK(entry.st_mode);
    if (!link && !S_ISREG(entry.st_mode)) return "it is not a regular file";
    // This stands before the link exit below, so another user's link in a shared folder is refused
    // too.
    if (entry.st_uid != ::geteuid() && shared_folder(path))
        return "it belongs to another user in a shared folder";
    if (link || write_bit_set(entry)) return {};
    return entry.st_uid == ::geteuid() ? "the file is read-only"
                                       : "the file belongs to another user and is not writable "
                                         "by you";
}

OutputFile::OutputFile() : writer_(std::make_unique<AtomicFileWriter>())
{
}

OutputFile::~OutputFile() = default;

bool OutputFile::open(const std::string& path)
{
    open_ = writer_->open(path);
    return open_;
}

bool OutputFile::write(std::string_view bytes)
{
    open_ = open_ && writer_->write(bytes.data(), bytes.size());
    return open_;
}

bool OutputFile::commit()
{
    if (!open_) return false;
    // Cleared before the commit, so a second commit returns false whatever the first one gave.
    open_ = false;
    return writer_->commit();
}

const std::string& OutputFile::error() const
{
    return writer_->error();
}

bool write_output_file(const std::string& path, std::string_view bytes, std::string& error)
{
    OutputFile file;
    const bool ok = file.open(path) && file.write(bytes) && file.commit();
    if (!ok) error = file.error();
    return ok;
}

}  // namespace TessivoCore::Export
