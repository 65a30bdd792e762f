// The processes of the machine as /proc lists them: who is whose parent, and which of a
// process's children are still running a given program. For the tests that bound how many
// helper processes a component keeps (the OCR worker children) and the benchmarks that sum
// the memory of a whole process tree.
#pragma once

#include <sys/types.h>

#include <map>
#include <string>

namespace TessivoTest {

struct ProcessEntry {
    pid_t parent = 0;
    char state = 0;  // as /proc/<pid>/stat gives it: 'R', 'S', ..., 'Z' for a zombie
};

// Every process visible now, by pid; processes that end while the table is read are left out.
std::map<pid_t, ProcessEntry> process_table();

// Children of process `parent`, not yet ended (zombies do not count), whose program file is
// named `program` (a file name, no folder).
int live_children_running(pid_t parent, const std::string& program);

}  // namespace TessivoTest
