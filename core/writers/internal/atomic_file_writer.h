// Crash-safe replacement of an output file: the writers write into a temporary file in the
// target's folder and rename it over the target only once everything was written, flushed
// and closed without error. A failed or interrupted write leaves the earlier file of that
// name untouched and no partial file under the final name. Used by the TIFF and PDF writers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace TessivoCore::Export {

// One output file. Not copyable; use from one thread at a time.
// Every call after a failure returns false at once; error() tells the first failure, naming
// the target path (never the temporary one) and the system's reason ("cannot write
// '/out/a.pdf': No space left on device").
class AtomicFileWriter {
public:
    AtomicFileWriter() = default;
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;
    // Removes the temporary file unless commit() succeeded.
    ~AtomicFileWriter();

    // Creates a new temporary file beside `targetPath` (UTF-8, as the file system takes it),
    // named "." + the target's name + "." + 16 hex digits + ".part", with the permissions a
    // new file would get. The target is not touched yet. Temporary files of that pattern
    // that writers killed mid-write left in the folder are removed first, when they are
    // regular files of this user and a day or more old.
    // False when the path is empty, names a folder, names what the output rule refuses to
    // replace (output_file.h), or the folder is missing or read-only. A symbolic link at the
    // path is replaced by commit(), never written through.
    bool open(const std::string& targetPath);

    // Appends `size` bytes at the end of the file.
    bool write(const void* data, std::size_t size);

    // Overwrites `size` bytes at `offset`, which must lie within what was written; later
    // writes still append at the end.
    bool patch(std::uint64_t offset, const void* data, std::size_t size);

    // Bytes written so far, which is also the offset of the next write.
    std::uint64_t size() const { return size_; }

    // Flushes, syncs to disk, closes (checking the close) and renames the temporary file
    // over the target. On false the temporary file is removed and the target is untouched.
    bool commit();

    // Closes and removes the temporary file; the target is untouched. Safe to call twice.
    void discard();

    const std::string& error() const { return error_; }

private:
    bool fail(const std::string& message);

    std::FILE* file_ = nullptr;
    std::string targetPath_;
    std::string tempPath_;
    std::uint64_t size_ = 0;
    std::string error_;
};

}  // namespace TessivoCore::Export
