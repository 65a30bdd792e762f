#include "core/writers/numbered_file_name.h"

#include "core/writers/internal/pdf_number_text.h"

namespace TessivoCore::Export {

std::string numbered_file_name(const std::string& name, int copy)
{
    std::string suffix = " (";
    append_pdf_integer(suffix, copy);
    suffix += ')';
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) return name + suffix;
    return name.substr(0, dot) + suffix + name.substr(dot);
}

}  // namespace TessivoCore::Export
