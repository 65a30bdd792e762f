// The library names of the two TWAIN data source managers, for every program that loads
// them: the TWAIN 1.x manager (twain_32.dll on Windows) and the TWAIN 2.x manager
// (TWAINDSM.dll). TESSIVO_TWAIN1_DSM and TESSIVO_TWAIN2_DSM name them when set and not
// empty, else "libtwain_32.so" and "libtwaindsm.so" (the name the Linux TWAIN DSM
// installs), found on the loader's default search path.
#pragma once

#include <string>

namespace TessivoCore {

std::string twain1_manager_library();
std::string twain2_manager_library();

}  // namespace TessivoCore
