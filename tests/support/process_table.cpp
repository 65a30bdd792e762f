/*
 * Reads each numeric folder of /proc into a table of state and parent. The child count takes a new
 * table on each call, then looks up the program file of each matching child. The two readings
 * happen at different moments, so a child may end in between.
 */
#include "tests/support/process_table.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace TessivoTest {

std::map<pid_t, ProcessEntry> process_table()
{
    std::map<pid_t, ProcessEntry> table;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        // A process can end after its folder was listed; its stat then yields no line.
        if (!std::getline(stat, line)) continue;
        // The command name is in parentheses and may hold spaces: read after the last ')'.
        const std::size_t close = line.rfind(')');
        if (close == std::string::npos) continue;
        // Skips ") ": "12 (a b) S 1" leaves "S 1".
        std::istringstream rest(line.substr(close + 2));
        ProcessEntry process;
        rest >> process.state >> process.parent;
        if (rest) table[pid_t(std::stol(name))] = process;
    }
    return table;
}

int live_children_running(pid_t parent, const std::string& program)
{
    int count = 0;
    for (const auto& [pid, process] : process_table()) {
        if (process.parent != parent || process.state == 'Z') continue;
        std::error_code error;
        const auto file =
            std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", error);
        // An unreadable link, as when the child has just ended, is not counted.
        if (!error && file.filename() == program) ++count;
    }
    return count;
}

}  // namespace TessivoTest
