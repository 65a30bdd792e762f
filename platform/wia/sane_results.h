// SANE status values in the WIA vocabulary of this layer.
#pragma once

#include <sane/sane.h>

#include "platform/wia/wia_types.h"

namespace TessivoCore {

// The WIA result a SANE call's status stands for. Notes: (1) an I/O error is what SANE
// reports when a device stops answering, unplugged in the middle of a scan for one, so it
// reads as WIA_ERROR_OFFLINE; (2) a cancelled transfer is S_FALSE, as IWiaTransfer gives
// it; (3) SANE_STATUS_INVAL from sane_open means the device is not there, which
// WiaDeviceManager reports itself.
Wia::HResult wia_result_from_sane(SANE_Status status);

}  // namespace TessivoCore
