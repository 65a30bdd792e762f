#include "core/pipeline/scan_parameter_builder.h"

#include "core/imaging/binarisation/gabor_filter.h"

namespace TessivoCore::Pipeline {

DocumentStyle document_style_from_index(int index)
{
    return index == 1 ? DocumentStyle::CleanPage
                      : (index == 2 ? DocumentStyle::Faded : DocumentStyle::CrispText);
}

StrokeWeight stroke_weight_from_index(int index)
{
    return index == 1 ? StrokeWeight::Normal
                      : (index == 2 ? StrokeWeight::Bold : StrokeWeight::Thin);
}

ScanParameters scan_parameters_for(DocumentStyle style, StrokeWeight stroke)
{
    ScanParameters parameters;
    parameters.sigma = 0.0f;
    parameters.gaborKernel = default_gabor_kernel();
    parameters.contourRebuild = style != DocumentStyle::CleanPage;
    parameters.edgeMode = style == DocumentStyle::Faded ? 0 : 1;
    parameters.thinStroke = stroke == StrokeWeight::Thin;
    parameters.boldStroke = stroke == StrokeWeight::Bold;
    return parameters;
}

}  // namespace TessivoCore::Pipeline
