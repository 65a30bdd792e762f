// The one rule by which every output file of the programs replaces what stands at its path,
// and a whole-file writer that keeps it for the outputs beside the documents (sidecars,
// dumps); the PDF and TIFF writers keep it themselves (through the same atomic writer).
//
// What stands at the path is judged without following a symbolic link, and a link is
// replaced as a link, never written through: a link planted in a shared folder cannot turn an
// output onto another file. Permission bits and owners are read rather than asked of
// access(2), which grants root everything: a read-only file is refused to root too.
// Built on lstat(2) and the atomic file writer; no state, any thread.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace TessivoCore::Export {

class AtomicFileWriter;

// Why an output may not replace what stands at `path` (UTF-8); empty when it may: nothing
// is there, or a file or link the user may replace. The reasons:
//   "it belongs to another user in a shared folder": a file or link whose owner is not the
//     user, in a folder that is sticky or writable by everyone;
//   "the file is read-only": a regular file of the user without its owner write bit;
//   "the file belongs to another user and is not writable by you": a regular file of
//     another owner whose group or other write bit, as it applies to the user, is not set;
//   "it is not a regular file": a folder, FIFO, socket or device.
// A path that cannot be looked at (missing folder, name too long) is not refused here; the
// write reports it.
std::string output_replacement_refusal(const std::string& path);

// A whole output file written beside its target and renamed over it on commit, after the
// rule above: open() refuses what the rule refuses ("cannot replace '<path>': <reason>").
// Not copyable; one thread at a time. Every call after a failure returns false; error()
// names the target and the system's reason. Destroyed uncommitted, the target is untouched.
class OutputFile {
public:
    OutputFile();
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    bool open(const std::string& path);
    bool write(std::string_view bytes);
    bool commit();
    bool isOpen() const { return open_; }
    const std::string& error() const;

private:
    std::unique_ptr<AtomicFileWriter> writer_;
    bool open_ = false;
};

// open, write and commit of `bytes` as the whole file `path`; false with `error` set.
bool write_output_file(const std::string& path, std::string_view bytes, std::string& error);

}  // namespace TessivoCore::Export
