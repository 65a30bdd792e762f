#include "cli/run/cli_run.h"

#include "cli/run/cli_application_setup.h"
#include "cli/run/cli_command_line.h"
#include "cli/run/cli_option_values.h"
#include "cli/run/cli_run_state.h"
#include "cli/run/console_output.h"
#include "cli/run/documents/document_output.h"
#include "cli/run/input_collection.h"
#include "cli/run/input_streaming.h"
#include "cli/run/non_utf8_names.h"
#include "cli/run/ocr_engine_choice.h"
#include "cli/run/output_clashes.h"
#include "cli/run/pages/heap_return.h"
#include "cli/run/pages/page_stream.h"
#include "cli/run/scan_parameters_from_command_line.h"
#include "core/imaging/binarisation/scanner.h"
#include "core/imaging/qt/swap/page_swap_store.h"
#include "core/pipeline/qt/page_failure_text.h"
#include "core/pipeline/qt/separator_barcode.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QStringList>

#include <algorithm>
#include <memory>
#include <system_error>
#include <vector>

namespace Tessivo {
namespace {

int stopRun(const CliStop& stop)
{
    writeStandardOutput(stop.standardOutput);
    writeStandardError(stop.standardError);
    return stop.exitCode;
}

// Arguments are UTF-8 on Linux: no code page stands between argv and the paths.
QStringList argumentList(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromUtf8(argv[i]);
    return arguments;
}

QString ocrSummaryLine(const CliRunState& state, int engine)
{
    QString line = QString::asprintf("OCR: %s on %d page(s), %lld word(s), %.0f ms/page avg",
                                     engine == 1 ? "Neural ICR" : "Windows OCR", state.ocrPages,
                                     static_cast<long long>(state.ocrWords),
                                     state.ocrMillis / std::max(state.ocrPages, 1));
    if (state.conditionedPages > 0)
        line += QStringLiteral(" • %1 1-bit page(s) conditioned").arg(state.conditionedPages);
    if (state.handwrittenLines > 0)
        line += QStringLiteral(" • %1 handwritten line(s)").arg(state.handwrittenLines);
    return line + QLatin1Char('\n');
}

QString completionLine(const CliRunState& state, int documents, qint64 elapsedNanoseconds)
{
    const double seconds = double(elapsedNanoseconds) / 1e9;
    QString line = QString::asprintf(
        "Completed: %d page(s) -> %d document(s) in %.2f s (%.1f pages/s)", state.pagesKept,
        documents, seconds, state.pagesKept / std::max(seconds, 0.001));
    if (state.piiBoxesBurned > 0)
        line += QStringLiteral(" • Burned %1 PII redaction box(es)").arg(state.piiBoxesBurned);
    return line + QLatin1Char('\n');
}

// The binarisation engine, or none, with the run's error line written, when not even one of its
// threads starts.
std::unique_ptr<TessivoCore::Pipeline::Scanner> startEngine()
{
    try {
        return std::make_unique<TessivoCore::Pipeline::Scanner>();
    } catch (const std::system_error& error) {
        writeStandardError(
            QStringLiteral("[ERROR] ") +
            engineNotStartedText(error.what(), QStringLiteral("run the command again")) +
            QLatin1Char('\n'));
        return nullptr;
    }
}

}  // namespace

int runTessivoCli(int argc, char** argv)
{
    shareAllocatorArenas();
    setUpConsole();
    if (versionRequestedEarly(argc, argv)) {
        writeStandardOutput(cliVersionLine());
        return 0;
    }
    chooseQtPlatform(argc > 0 ? argv[0] : nullptr);
    routeQtMessages();
    const QStringList arguments = argumentList(argc, argv);

    // None of the user's arguments reaches the application object: Qt would otherwise
    // take options such as -platform or -style for itself.
    int applicationArgc = 1;
    char* applicationArgv[] = {argv[0], nullptr};
    QGuiApplication application(applicationArgc, applicationArgv);
    QCoreApplication::setApplicationName(QStringLiteral("tessivo-cli"));
    QCoreApplication::setOrganizationName(QStringLiteral("Orvane Labs"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("orvanelabs.com"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TESSIVO_VERSION));
    addStampFonts();

    CliStop stop;
    if (!checkArgumentsAreUtf8(argc, argv, stop)) return stopRun(stop);
    CliCommandLine commandLine;
    if (!commandLine.parse(arguments, stop)) return stopRun(stop);

    CliInputFiles inputs;
    const bool inputsOk =
        collectInputs(commandLine.inputArguments(), commandLine.outputPath(), inputs, stop);
    for (const QString& warning : inputs.warnings) writeStandardError(warning);
    if (!inputsOk) return stopRun(stop);

    CliRunSettings settings;
    OcrSettings ocr;
    QStringList warnings;
    const bool valuesOk = readOptionValues(commandLine, settings, ocr, warnings, stop);
    for (const QString& warning : warnings) writeStandardError(warning);
    if (!valuesOk) return stopRun(stop);
    if (!checkOutputClashes(settings, commandLine.outputPath(), inputs, stop)) return stopRun(stop);

    resolveOcrEngine(settings, ocr);
    // Recognition hides the page faults this costs (heap_return.cpp).
    if (settings.needOcr) mapPageBuffersApart();
    OcrDumpFile dump;
    if (!settings.dumpPath.isEmpty() && !dump.open(settings.dumpPath)) {
        writeStandardError(
            QStringLiteral("[ERROR] Cannot write --ocr-dump file '%1'.\n").arg(settings.dumpPath));
        return 2;
    }
    if (!readBarcodeAndBatesValues(commandLine, settings, stop)) return stopRun(stop);
    const StampSettings stamp = batesStampSettings(settings);

    QElapsedTimer timer;
    timer.start();
    const std::unique_ptr<TessivoCore::Pipeline::Scanner> scanner = startEngine();
    if (!scanner) return 1;
    const TessivoCore::ScanParameters parameters =
        scanParametersFromCommandLine(settings.style, settings.stroke);
    PageSwapStore store;
    std::vector<CliSwappedPage> pages;
    CliRunState state;
    state.batesNextNumber = settings.batesStart;

    writeStandardOutput(QStringLiteral("Tessivo CLI v%1 • Streaming %2 source file(s)...\n")
                            .arg(QCoreApplication::applicationVersion())
                            .arg(inputs.files.size()));
    {
        const PagePreparationContext preparation{settings, ocr, *scanner, parameters};
        PageCommitContext commit{settings, state, store, pages, dump, stamp};
        CliPageStream stream(preparation, commit, availableCpuCount());
        streamInputFiles(inputs.files, settings.dpi, settings.mrc, stream, state);
    }
    if (state.stopRequested) return 1;

    if (state.separatorPending)
        writeStandardError(
            QStringLiteral(
                "[WARN] Trailing barcode separator '%1' had 0 following content pages.\n")
                .arg(separatorValueForMessages(state.pendingSeparatorValue)));
    if (pages.empty()) {
        writeStandardError(
            QStringLiteral("[ERROR] 0 pages remained after processing (skipped blanks: %1).\n")
                .arg(state.blankPagesSkipped));
        return 1;
    }

    const DocumentOutputResult output =
        writeRunDocuments(pages, store, settings, commandLine.outputPath(), inputs);
    if (output.stopExitCode != 0) return output.stopExitCode;
    if (state.ocrPages > 0) writeStandardOutput(ocrSummaryLine(state, ocr.engine));
    writeStandardOutput(completionLine(state, output.documentCount, timer.nsecsElapsed()));
    return output.allWritten ? 0 : 1;
}

}  // namespace Tessivo
