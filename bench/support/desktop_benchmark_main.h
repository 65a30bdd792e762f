// The main of a benchmark program that builds the desktop's main window in process.
#pragma once

#include "app/shell/startup/application_setup.h"
#include "bench/support/private_desktop_environment.h"
#include "bench/support/scratch_folder.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <functional>

namespace TessivoBench {

// Runs the registered benchmarks of program `name` in a private desktop environment (its
// scratch folder) inside a QApplication prepared as the desktop program's. `beforeExit`
// runs while the application still exists (windows the benchmarks kept go there).
inline int run_desktop_benchmarks(int argc, char** argv, const char* name,
                                  const std::function<void()>& beforeExit = {})
{
    use_private_desktop_environment(scratch_folder(name));
    static int qtArgc = 1;
    static char* qtArgv[] = {const_cast<char*>(name), nullptr};
    QApplication app(qtArgc, qtArgv);
    Tessivo::prepareApplication(app);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (beforeExit) beforeExit();
    return 0;
}

}  // namespace TessivoBench
