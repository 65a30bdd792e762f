// Records the swap store's page files opened while one lives (setSwapFileWatcher), with the
// thread that opened each, then takes the watch away. For the desktop tests that check on
// which thread a command reads and writes its pages. One at a time.
#pragma once

#include "core/imaging/qt/swap/swap_file_access.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QString>
#include <QThread>

#include <algorithm>
#include <mutex>
#include <vector>

namespace TessivoTest {

class SwapFileOpens {
public:
    struct Open {
        QString name;  // the file's name, without its folder
        Tessivo::SwapFileAccess access;
        bool guiThread;
    };

    SwapFileOpens()
    {
        const std::lock_guard lock(mutex());
        record().clear();
        Tessivo::setSwapFileWatcher(&note);
    }
    ~SwapFileOpens() { Tessivo::setSwapFileWatcher(nullptr); }
    SwapFileOpens(const SwapFileOpens&) = delete;
    SwapFileOpens& operator=(const SwapFileOpens&) = delete;

    // The opens so far, in order.
    std::vector<Open> opens() const
    {
        const std::lock_guard lock(mutex());
        return record();
    }
    // The opens of files named `prefix`... for `access` on the GUI thread (`guiThread`) or
    // another.
    int count(const char* prefix, Tessivo::SwapFileAccess access, bool guiThread) const
    {
        const std::vector<Open> all = opens();
        return static_cast<int>(std::count_if(all.begin(), all.end(), [&](const Open& open) {
            return open.name.startsWith(QLatin1String(prefix)) && open.access == access &&
                   open.guiThread == guiThread;
        }));
    }

private:
    static std::mutex& mutex()
    {
        static std::mutex held;
        return held;
    }
    static std::vector<Open>& record()
    {
        static std::vector<Open> opens;
        return opens;
    }
    static void note(const QString& path, Tessivo::SwapFileAccess access)
    {
        const bool gui = QThread::currentThread() == QCoreApplication::instance()->thread();
        const std::lock_guard lock(mutex());
        record().push_back({QFileInfo(path).fileName(), access, gui});
    }
};

}  // namespace TessivoTest
