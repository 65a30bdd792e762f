#include "cli/run/cli_option_values.h"

#include "core/analysis/pii/pii_category.h"

#include <QFileInfo>

#include <initializer_list>

namespace Tessivo {
namespace {

QString normalised(const QString& value)
{
    return value.trimmed().toLower();
}

bool oneOf(const QString& value, std::initializer_list<const char*> accepted)
{
    for (const char* text : accepted) {
        if (value == QLatin1String(text)) return true;
    }
    return false;
}

bool invalid(CliStop& stop, const char* option, const QString& shown, const char* expected)
{
    stop = {2,
            {},
            QStringLiteral("[ERROR] Invalid --%1 '%2' (expected %3).\n")
                .arg(QLatin1String(option), shown, QLatin1String(expected))};
    return false;
}

// The integer of `value` in [low, high], or false.
bool integerInRange(const QString& value, qint64 low, qint64 high, qint64& result)
{
    bool ok = false;
    result = value.toLongLong(&ok, 10);
    return ok && result >= low && result <= high;
}

// The index of `value` among the groups of synonyms, or -1.
int synonymIndex(const QString& value,
                 std::initializer_list<std::initializer_list<const char*>> groups)
{
    int index = 0;
    for (const auto& group : groups) {
        if (oneOf(value, group)) return index;
        ++index;
    }
    return -1;
}

}  // namespace

int parseOcrEngine(const QString& value, bool* ok)
{
    const int engine = synonymIndex(
        normalised(value),
        {{"windows", "win", "fast", "windowsfast"}, {"neural", "icr", "neuralicr"}, {"auto"}});
    if (ok != nullptr) *ok = engine >= 0;
    return engine >= 0 ? engine : 0;
}

bool readOptionValues(const CliCommandLine& commandLine, CliRunSettings& settings, OcrSettings& ocr,
                      QStringList& warnings, CliStop& stop)
{
    const auto raw = [&](CliOption option) { return commandLine.value(option); };

    settings.format = normalised(raw(CliOption::Format));
    if (!oneOf(settings.format, {"pdfa", "pdf", "mrc", "pdf-mrc", "tiff", "tif", "both"}))
        return invalid(stop, "format", settings.format, "pdfa, pdf, mrc, tiff, or both");
    settings.mrc = oneOf(settings.format, {"mrc", "pdf-mrc"});

    qint64 number = 0;
    if (!integerInRange(raw(CliOption::Dpi), 50, 2400, number))
        return invalid(stop, "dpi", raw(CliOption::Dpi), "integer 50..2400");
    settings.dpi = static_cast<int>(number);
    if (!integerInRange(raw(CliOption::Despeckle), 0, 3, number))
        return invalid(stop, "despeckle", raw(CliOption::Despeckle), "integer 0..3");
    settings.despeckle = static_cast<int>(number);

    settings.style = raw(CliOption::Style);
    // "receipt" is accepted as a synonym of faded although the message names three styles.
    if (const QString style = normalised(settings.style);
        !oneOf(style, {"crisp", "clean", "faded", "receipt"}))
        return invalid(stop, "style", style, "crisp, clean, or faded");
    settings.stroke = raw(CliOption::Stroke);
    if (const QString stroke = normalised(settings.stroke);
        !oneOf(stroke, {"thin", "normal", "bold"}))
        return invalid(stop, "stroke", stroke, "thin, normal, or bold");

    settings.threshold = normalised(raw(CliOption::Threshold));
    if (!oneOf(settings.threshold, {"light", "medium", "dark"})) {
        if (!integerInRange(settings.threshold, 15, 245, number))
            return invalid(stop, "threshold", settings.threshold,
                           "light, medium, dark, or integer 15..245");
        settings.threshold = QString::number(number);
    }

    settings.piiMask = 0;
    if (commandLine.isSet(CliOption::RedactPii)) {
        // An empty value is most often an unset shell variable: taking it as "none" would
        // turn redaction off without a word, so only "none" or "off" may do that.
        bool ok = !raw(CliOption::RedactPii).trimmed().isEmpty();
        if (ok)
            settings.piiMask =
                TessivoCore::parsePiiCategories(raw(CliOption::RedactPii).toStdString(), &ok);
        if (!ok)
            return invalid(stop, "redact-pii", raw(CliOption::RedactPii),
                           "all, none, or comma list of ssn,card,email,phone");
    }

    settings.autoOrient = commandLine.isSet(CliOption::AutoOrient);
    settings.deskew = commandLine.isSet(CliOption::Deskew);
    settings.cleanBorders = commandLine.isSet(CliOption::CleanBorders);
    settings.cropBorders = commandLine.isSet(CliOption::CropBorders);
    settings.removePunchHoles = commandLine.isSet(CliOption::RemovePunchHoles);
    settings.suppressBleed = commandLine.isSet(CliOption::SuppressBleed);
    settings.skipBlank = commandLine.isSet(CliOption::SkipBlank);
    settings.ocrStats = commandLine.isSet(CliOption::OcrStats);
    settings.dumpPath = raw(CliOption::OcrDump).trimmed();
    settings.jsonPath = raw(CliOption::ExportJson).trimmed();
    settings.csvPath = raw(CliOption::ExportCsv).trimmed();
    settings.ocrRequested = commandLine.isSet(CliOption::Ocr);
    settings.needOcr = settings.ocrRequested || settings.piiMask != 0 ||
                       !settings.jsonPath.isEmpty() || !settings.csvPath.isEmpty();

    bool engineOk = false;
    const int engine = parseOcrEngine(raw(CliOption::OcrEngine), &engineOk);
    if (!engineOk)
        return invalid(stop, "ocr-engine", raw(CliOption::OcrEngine),
                       "windows, neural, icr, or auto");
    ocr = OcrSettings();
    ocr.engine = engine;
    ocr.modelDir = raw(CliOption::ModelsDir).trimmed();
    ocr.allowWindowsFallback = true;

    const QString mode = normalised(raw(CliOption::IcrMode));
    ocr.icrMode = synonymIndex(
        mode, {{"auto"}, {"print", "printonly", "fast"}, {"handwriting", "cursive", "hw"}});
    if (ocr.icrMode < 0) return invalid(stop, "icr-mode", mode, "auto, print, or handwriting");

    const QString device = normalised(raw(CliOption::OcrDevice));
    ocr.device = synonymIndex(device, {{"auto"}, {"cpu"}, {"gpu", "dml", "directml", "npu"}});
    if (ocr.device < 0) return invalid(stop, "ocr-device", device, "auto, gpu, or cpu");

    if (!ocr.modelDir.isEmpty() && !QFileInfo(ocr.modelDir).isDir())
        warnings << QStringLiteral("[WARN] --models-dir '%1' does not exist.\n").arg(ocr.modelDir);
    return true;
}

bool readBarcodeAndBatesValues(const CliCommandLine& commandLine, CliRunSettings& settings,
                               CliStop& stop)
{
    settings.splitBarcode = commandLine.isSet(CliOption::SplitBarcode);
    settings.barcodePrefix = commandLine.value(CliOption::BarcodePrefix).trimmed();
    settings.removeSeparator = commandLine.isSet(CliOption::RemoveSeparator);
    settings.batesPrefix = commandLine.value(CliOption::BatesPrefix);
    settings.batesEnabled =
        commandLine.isSet(CliOption::BatesPrefix) || commandLine.isSet(CliOption::BatesStart);

    const QString start = commandLine.value(CliOption::BatesStart);
    qint64 number = 0;
    if (!integerInRange(start, 1, kMaxBatesNumber, number))
        return invalid(stop, "bates-start", start, "integer 1..999999999999");
    settings.batesStart = number;
    return true;
}

StampSettings batesStampSettings(const CliRunSettings& settings)
{
    StampSettings stamp;
    stamp.templateText = QStringLiteral("{BATES}");
    stamp.batesPrefix = settings.batesPrefix;
    stamp.startNumber = settings.batesStart;
    stamp.zeroPadDigits = 6;
    stamp.position = 0;
    stamp.fontSizePt = 11;
    stamp.whiteBackingBox = true;
    return stamp;
}

}  // namespace Tessivo
