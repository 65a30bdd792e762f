/*
 * Takes write access to a folder away for the lifetime of an object. For an ordinary user the mode
 * bits are enough; for root the constructor also saves the thread's capabilities and secure bits
 * before it changes them. The destructor must run on the same thread, since both belong to a
 * thread.
 */
#include "tests/support/read_only_folder.h"

#include <linux/securebits.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstring>
#include <utility>

namespace TessivoTest {
namespace {

// Raw system calls: capabilities belong to each thread, and only this thread's change.
bool capabilities(__user_cap_data_struct (&data)[2], bool set)
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(set ? SYS_capset : SYS_capget, &header, data) == 0;
}

}  // namespace

ReadOnlyFolder::ReadOnlyFolder(std::filesystem::path folder) : folder_(std::move(folder))
{
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::permissions(folder_,
                    fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                        fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec,
                    ec);
    if (ec) return;
    root_ = ::geteuid() == 0;
    if (!root_) {
        active_ = true;
        return;
    }
    const int bits = ::prctl(PR_GET_SECUREBITS);
    if (bits < 0 || !capabilities(savedCapabilities_, false)) return;
    savedSecureBits_ = bits;
    // Without this bit, a program run by root would get its full capabilities back on exec.
    if (::prctl(PR_SET_SECUREBITS, static_cast<unsigned long>(bits | SECBIT_NOROOT)) != 0) return;
    __user_cap_data_struct reduced[2];
    std::memcpy(reduced, savedCapabilities_, sizeof reduced);
    // Only the effective bit goes. The permitted set keeps it, which is what lets the destructor
    // raise it again. Element 0 holds capabilities 0 to 31.
    reduced[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
    active_ = capabilities(reduced, true);
}

ReadOnlyFolder::~ReadOnlyFolder()
{
    if (root_) {
        capabilities(savedCapabilities_, true);
        ::prctl(PR_SET_SECUREBITS, static_cast<unsigned long>(savedSecureBits_));
    }
    std::error_code ec;
    std::filesystem::permissions(
        folder_,
        std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
            std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
            std::filesystem::perms::others_exec,
        ec);
}

}  // namespace TessivoTest
