/*
 * Each directory entry is kept or dropped by the type the listing reports, and its name is copied
 * out unchanged.
 */
#include "platform/file_lock/folder_names.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace TessivoCore {

bool list_regular_file_names(const std::string& folder, std::vector<std::string>& names)
{
    names.clear();
    DIR* listing = folder.empty() ? nullptr : ::opendir(folder.c_str());
    if (listing == nullptr) return false;
    while (const dirent* entry = ::readdir(listing)) {
        bool regular = entry->d_type == DT_REG;
        // Some file systems leave the type open; the entry itself is then examined, and a link is
        // not followed.
        if (entry->d_type == DT_UNKNOWN) {
            struct stat info {};
            regular = ::fstatat(::dirfd(listing), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                      S_ISREG(info.st_mode);
        }
        if (regular) names.emplace_back(entry->d_name);
    }
    ::closedir(listing);
    return true;
}

}  // namespace TessivoCore
