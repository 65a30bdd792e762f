#include "cli/run/scan_parameters_from_command_line.h"

#include "core/pipeline/scan_parameter_builder.h"

namespace Tessivo {

TessivoCore::ScanParameters scanParametersFromCommandLine(const QString& style,
                                                          const QString& stroke)
{
    using TessivoCore::Pipeline::DocumentStyle;
    using TessivoCore::Pipeline::StrokeWeight;
    const QString styleName = style.trimmed().toLower();
    const DocumentStyle documentStyle =
        styleName == QLatin1String("clean")
            ? DocumentStyle::CleanPage
            : (styleName == QLatin1String("faded") || styleName == QLatin1String("receipt")
                   ? DocumentStyle::Faded
                   : DocumentStyle::CrispText);
    const QString strokeName = stroke.trimmed().toLower();
    const StrokeWeight weight =
        strokeName == QLatin1String("normal")
            ? StrokeWeight::Normal
            : (strokeName == QLatin1String("bold") ? StrokeWeight::Bold : StrokeWeight::Thin);
    return TessivoCore::Pipeline::scan_parameters_for(documentStyle, weight);
}

}  // namespace Tessivo
