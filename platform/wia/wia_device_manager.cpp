/*
 * Keeps one SANE session and turns what its C calls return into the manager's own types. The
 * constructor's result gates the rest: without a session, listing gives an empty vector, opening
 * gives E_FAIL and the destructor leaves SANE alone. Listing and opening meet only in the device
 * name, which goes out as the ID and comes back to sane_open.
 */
#include "platform/wia/wia_device_manager.h"

#include <sane/sane.h>

#include <algorithm>
#include <cctype>

#include "platform/wia/sane_results.h"

namespace TessivoCore {

using namespace Wia;

namespace {

std::string text(SANE_String_Const value)
{
    // A std::string must not be built from a null pointer.
    return value != nullptr ? value : "";
}

// Cameras (still and video) are SANE devices too, but not scanners.
bool isScannerType(const std::string& type)
{
    std::string low = type;
    std::transform(low.begin(), low.end(), low.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // An empty type counts as a scanner.
    return low.find("camera") == std::string::npos;
}

}  // namespace

WiaDeviceManager::WiaDeviceManager()
{
    SANE_Int version = 0;
    available_ = sane_init(&version, nullptr) == SANE_STATUS_GOOD;
}

WiaDeviceManager::~WiaDeviceManager()
{
    if (available_) sane_exit();
}

std::vector<WiaDeviceInfo> WiaDeviceManager::devices() const
{
    std::vector<WiaDeviceInfo> found;
    const SANE_Device** list = nullptr;
    if (!available_ || sane_get_devices(&list, SANE_FALSE) != SANE_STATUS_GOOD || list == nullptr)
        return found;
    for (; *list != nullptr; ++list) {
        const SANE_Device& device = **list;
        const std::string vendor = text(device.vendor);
        const std::string model = text(device.model);
        // The list and its strings stay SANE's and last only until its next listing or exit, so
        // they are copied.
        found.push_back({text(device.name),
                         vendor.empty() || model.empty() ? vendor + model : vendor + " " + model,
                         isScannerType(text(device.type))});
    }
    return found;
}

HResult WiaDeviceManager::createDevice(const std::string& id,
                                       std::unique_ptr<WiaDevice>& device) const
{
    // Closes a device the caller still holds before the new open, and leaves null for the failures
    // below.
    device.reset();
    if (!available_) return E_FAIL;
    SANE_Handle handle = nullptr;
    const SANE_Status status = sane_open(id.c_str(), &handle);
    // A good status without a handle ends below as WIA_S_NO_DEVICE_AVAILABLE, a negative result
    // despite its S.
    if (status == SANE_STATUS_GOOD && handle != nullptr) {
        device = std::make_unique<WiaDevice>(handle);
        return S_OK;
    }
    // SANE answers a device name it does not know with SANE_STATUS_INVAL.
    return status == SANE_STATUS_INVAL || status == SANE_STATUS_GOOD ? WIA_S_NO_DEVICE_AVAILABLE
                                                                     : wia_result_from_sane(status);
}

}  // namespace TessivoCore
