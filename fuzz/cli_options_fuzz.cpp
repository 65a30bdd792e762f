// libFuzzer target for tessivo-cli's option parser and value checks: the input split at
// NUL bytes is the argument list after the program name. Input collection is left out:
// it walks whatever folders the arguments name.
// Built and run by scripts/fuzz (clang, -fsanitize=fuzzer,address,undefined, Qt Core).
#include "cli/run/cli_command_line.h"
#include "cli/run/cli_option_values.h"
#include "core/analysis/pii/pii_category.h"

#include <QCoreApplication>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Turns one input into an argument list and runs it through the category parser, the early version
// check, the command-line parser and the two value readers, in that order. A stage that stops the
// run must do so with an expected exit code: 0 or 1 from parsing, 2 from the value readers.
// Settings that get through both readers must lie within the ranges tested at the end; a broken
// expectation traps.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // QCoreApplication keeps references to argc and argv, so both must live as long as it does. A
    // process may have only one such object, hence it is built on the first call and kept.
    static int argc = 1;
    static char name[] = "tessivo-cli";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* application = new QCoreApplication(argc, argv);
    (void)application;

    std::vector<std::string> arguments{"tessivo-cli"};
    std::string current;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            arguments.push_back(current);
            current.clear();
        } else {
            current += static_cast<char>(data[i]);
        }
    }
    // The last piece has no NUL after it, so it is added here: the bytes a, NUL, b give two
    // arguments, and an empty input gives one empty argument.
    arguments.push_back(current);

    std::vector<const char*> raw;
    QStringList list;
    for (const std::string& argument : arguments) {
        // These pointers stay valid only while the strings in arguments are neither changed nor
        // moved.
        raw.push_back(argument.c_str());
        list << QString::fromUtf8(argument.data(), static_cast<qsizetype>(argument.size()));
        bool ok = true;
        const int mask = TessivoCore::parsePiiCategories(argument, &ok);
        if (mask < 0 || mask > TessivoCore::kAllPiiCategories || (!ok && mask != 0))
            __builtin_trap();
    }
    if (Tessivo::versionRequestedEarly(static_cast<int>(raw.size()), raw.data())) return 0;

    Tessivo::CliCommandLine commandLine;
    Tessivo::CliStop stop;
    if (!commandLine.parse(list, stop)) {
        if (stop.exitCode != 0 && stop.exitCode != 1) __builtin_trap();
        return 0;
    }
    Tessivo::CliRunSettings settings;
    Tessivo::OcrSettings ocr;
    QStringList warnings;
    if (!Tessivo::readOptionValues(commandLine, settings, ocr, warnings, stop) ||
        !Tessivo::readBarcodeAndBatesValues(commandLine, settings, stop)) {
        if (stop.exitCode != 2 ||
            !stop.standardError.startsWith(QLatin1String("[ERROR] Invalid --")))
            __builtin_trap();
        return 0;
    }
    if (settings.dpi < 50 || settings.dpi > 2400 || settings.despeckle < 0 ||
        settings.despeckle > 3 || ocr.engine < 0 || ocr.engine > 2 || ocr.icrMode < 0 ||
        ocr.icrMode > 2 || ocr.device < 0 || ocr.device > 2 || settings.batesStart < 1 ||
        settings.batesStart > 999999999999)
        __builtin_trap();
    return 0;
}
