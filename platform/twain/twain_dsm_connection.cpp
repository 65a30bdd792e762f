#include "platform/twain/twain_dsm_connection.h"

#include <dlfcn.h>

#include <cstdint>
#include <cstring>

namespace TessivoCore {

using namespace Twain;

TwainDsmConnection::~TwainDsmConnection()
{
    unload();
}

TwainDsmConnection::Load TwainDsmConnection::load(const std::string& library)
{
    unload();
    module_ = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module_ == nullptr) return Load::missing;
    entry_ = reinterpret_cast<DSMENTRYPROC>(dlsym(module_, "DSM_Entry"));
    if (entry_ == nullptr) {
        unload();
        return Load::no_entry;
    }
    return Load::loaded;
}

bool TwainDsmConnection::open(const TW_IDENTITY& application, TW_HANDLE parent)
{
    close();
    if (entry_ == nullptr) return false;
    application_ = application;
    parent_ = parent;
    if (entry_(&application_, nullptr, DG_CONTROL, DAT_PARENT, MSG_OPENDSM, &parent_) !=
        TWRC_SUCCESS) {
        unload();
        return false;
    }
    open_ = true;
    if (manager_is_twain2()) {
        TW_ENTRYPOINT entry_point{};
        entry_point.Size = sizeof(TW_ENTRYPOINT);
        if (call(nullptr, DG_CONTROL, DAT_ENTRYPOINT, MSG_GET, &entry_point) == TWRC_SUCCESS)
            memory_ = TwainMemory::from_entry_point(entry_point);
    }
    return true;
}

void TwainDsmConnection::close()
{
    if (open_ && entry_ != nullptr)
        entry_(&application_, nullptr, DG_CONTROL, DAT_PARENT, MSG_CLOSEDSM, &parent_);
    open_ = false;
}

void TwainDsmConnection::unload()
{
    close();
    if (module_ != nullptr) dlclose(module_);
    module_ = nullptr;
    entry_ = nullptr;
    memory_ = {};
}

TW_UINT16 TwainDsmConnection::call(TW_IDENTITY* destination, TW_UINT32 data_group,
                                   TW_UINT16 data_argument_type, TW_UINT16 message, TW_MEMREF data)
{
    if (!open_ || entry_ == nullptr) return TWRC_FAILURE;
    return entry_(&application_, destination, data_group, data_argument_type, message, data);
}

bool TwainDsmConnection::manager_is_twain2() const
{
    return open_ && (application_.SupportedGroups & DF_DSM2) != 0;
}

void TwainDsmConnection::for_each_source(const std::function<bool(const TW_IDENTITY&)>& visit)
{
    TW_IDENTITY source{};
    TW_UINT16 result = call(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_GETFIRST, &source);
    while (result == TWRC_SUCCESS) {
        if (!visit(source)) return;
        source = TW_IDENTITY{};
        result = call(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_GETNEXT, &source);
    }
}

bool TwainDsmConnection::set_one_value_capability(TW_IDENTITY& source, TW_UINT16 capability,
                                                  TW_UINT16 item_type, TW_UINT32 value)
{
    TW_HANDLE container = memory_.alloc_block(sizeof(TW_ONEVALUE));
    if (container == nullptr) return false;
    void* locked = memory_.lock_block(container);
    if (locked == nullptr) {
        memory_.free_block(container);
        return false;
    }
    const TW_ONEVALUE one{item_type, value};
    std::memcpy(locked, &one, sizeof one);
    memory_.unlock_block(container);
    TW_CAPABILITY request{capability, TWON_ONEVALUE, container};
    const TW_UINT16 result = call(&source, DG_CONTROL, DAT_CAPABILITY, MSG_SET, &request);
    memory_.free_block(container);
    return result == TWRC_SUCCESS;
}

bool TwainDsmConnection::set_scan_capabilities(TW_IDENTITY& source, const ScanSettings& settings)
{
    set_one_value_capability(source, CAP_XFERCOUNT, TWTY_INT16, 0xFFFF);
    set_one_value_capability(source, CAP_FEEDERENABLED, TWTY_BOOL, settings.feeder ? 1 : 0);
    if (settings.feeder) set_one_value_capability(source, CAP_AUTOFEED, TWTY_BOOL, 1);
    set_one_value_capability(source, CAP_DUPLEXENABLED, TWTY_BOOL, settings.duplex ? 1 : 0);
    const bool pixel_type = set_one_value_capability(source, ICAP_PIXELTYPE, TWTY_UINT16,
                                                     settings.colour ? TWPT_RGB : TWPT_GRAY);
    set_one_value_capability(source, ICAP_UNITS, TWTY_UINT16, TWUN_INCHES);
    const auto whole = static_cast<TW_UINT32>(static_cast<std::uint16_t>(settings.dpi));
    const bool x = set_one_value_capability(source, ICAP_XRESOLUTION, TWTY_FIX32, whole);
    const bool y = set_one_value_capability(source, ICAP_YRESOLUTION, TWTY_FIX32, whole);
    return pixel_type || (x && y);
}

TW_HANDLE TwainDsmConnection::take_native_transfer(TW_IDENTITY& source, TW_PENDINGXFERS& pending)
{
    TW_HANDLE handle = nullptr;
    if (call(&source, DG_IMAGE, DAT_IMAGENATIVEXFER, MSG_GET, &handle) == TWRC_XFERDONE &&
        handle != nullptr)
        return handle;
    if (handle != nullptr) memory_.free_block(handle);
    call(&source, DG_CONTROL, DAT_PENDINGXFERS, MSG_RESET, &pending);
    return nullptr;
}

}  // namespace TessivoCore
