// A read-only output folder for tests, also when the tests run as root, whom permission
// bits do not stop.
#pragma once

#include <linux/capability.h>

#include <filesystem>

namespace TessivoTest {

// Makes `folder` read-only (0555) for the scope, then 0755 again. As root it also drops
// CAP_DAC_OVERRIDE from the calling thread's effective set and sets SECBIT_NOROOT, so that
// the folder refuses new files to this thread, to threads it starts meanwhile and to
// programs it runs meanwhile (they start without capabilities); both are put back on
// destruction. Threads started earlier keep their rights: a test whose writer runs on
// Qt's global pool empties the pool first (waitForDone).
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(std::filesystem::path folder);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    // False when the rights could not be taken away: the test cannot show a refusal then.
    bool active() const { return active_; }

private:
    std::filesystem::path folder_;
    bool active_ = false;
    bool root_ = false;
    int savedSecureBits_ = 0;
    __user_cap_data_struct savedCapabilities_[2]{};
};

}  // namespace TessivoTest
