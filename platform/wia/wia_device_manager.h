// The WIA 2.0 device manager, on SANE: lists the scanners SANE finds and opens them as WIA
// devices (wia_device.h). A scanner's device ID is its SANE device name ("test:0",
// "genesys:libusb:001:004"), its name the vendor and model SANE reports.
//
// One manager is one SANE session (sane_init in the constructor, sane_exit in the
// destructor); SANE keeps its state per process, so only one manager may exist at a time,
// and its devices must be destroyed before it. GUI thread (or any one thread); the
// backends' configuration is read anew by every session (SANE_CONFIG_DIR and the SANE
// default folders).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/wia/wia_device.h"
#include "platform/wia/wia_types.h"

namespace TessivoCore {

struct WiaDeviceInfo {
    std::string id;        // WIA_DIP_DEV_ID: the SANE device name
    std::string name;      // WIA_DIP_DEV_NAME: vendor and model, space-separated; may be blank
    bool scanner = false;  // a scanner of some kind, not a camera
};

class WiaDeviceManager {
public:
    WiaDeviceManager();
    ~WiaDeviceManager();
    WiaDeviceManager(const WiaDeviceManager&) = delete;
    WiaDeviceManager& operator=(const WiaDeviceManager&) = delete;

    // False when the scanner service could not start (sane_init failed); nothing else works
    // then.
    bool available() const { return available_; }

    // Every device SANE finds, in its order; empty when there are none or the service is
    // not available.
    std::vector<WiaDeviceInfo> devices() const;

    // Opens the device `id` (CreateDevice). S_OK with `device` set; otherwise
    // WIA_S_NO_DEVICE_AVAILABLE for a device that is not there (any more), WIA_ERROR_BUSY,
    // WIA_ERROR_OFFLINE, E_ACCESSDENIED, E_OUTOFMEMORY or E_FAIL, and `device` null.
    Wia::HResult createDevice(const std::string& id, std::unique_ptr<WiaDevice>& device) const;

private:
    bool available_ = false;
};

}  // namespace TessivoCore
