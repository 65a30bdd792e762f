// One TWAIN data source manager loaded at run time (dlopen, DSM_Entry through dlsym) and
// opened for one application identity: the part of talking to a manager that the bridge
// program and the in-process acquisition share.
//
// A manager that answers MSG_OPENDSM as a TWAIN 2 manager (DF_DSM2 added to the
// application's SupportedGroups) is asked for its memory functions (DAT_ENTRYPOINT); where
// it gives none, the global memory layer stands in. Not copyable: it owns the loaded
// library. Used from one thread; the destructor closes and unloads.
#pragma once

#include <functional>
#include <string>

#include "platform/twain/twain_memory.h"
#include "platform/twain/twain_types.h"

namespace TessivoCore {

class TwainDsmConnection {
public:
    enum class Load {
        loaded,    // the library is loaded and has DSM_Entry
        missing,   // the library could not be loaded
        no_entry,  // the library loaded without DSM_Entry and was unloaded again
    };

    TwainDsmConnection() = default;
    ~TwainDsmConnection();
    TwainDsmConnection(const TwainDsmConnection&) = delete;
    TwainDsmConnection& operator=(const TwainDsmConnection&) = delete;

    // Unloads what is loaded, then loads `library` (a name on the loader's search path or a
    // full path).
    Load load(const std::string& library);

    // MSG_OPENDSM as `application` with the address of a copy of `parent` as the parent
    // window, then the memory functions as above. False when nothing is loaded or the
    // manager refuses; the library is unloaded then.
    bool open(const Twain::TW_IDENTITY& application, Twain::TW_HANDLE parent);

    // MSG_CLOSEDSM when open; the library stays loaded.
    void close();
    // close, then unloads the library and forgets the memory functions. Idempotent.
    void unload();

    // DSM_Entry with the application identity as origin; TWRC_FAILURE when not open.
    Twain::TW_UINT16 call(Twain::TW_IDENTITY* destination, Twain::TW_UINT32 data_group,
                          Twain::TW_UINT16 data_argument_type, Twain::TW_UINT16 message,
                          Twain::TW_MEMREF data);

    // The manager added DF_DSM2 to the application identity when it was opened.
    bool manager_is_twain2() const;

    // Walks the manager's sources: MSG_GETFIRST, then MSG_GETNEXT, each with a zeroed
    // identity, calling `visit` with each identity as the manager gave it until `visit`
    // returns false or the manager answers anything but TWRC_SUCCESS.
    void for_each_source(const std::function<bool(const Twain::TW_IDENTITY&)>& visit);

    // Sends one TW_ONEVALUE capability (MSG_SET) to `source`, its container allocated,
    // filled and freed with the memory functions. `value` carries a TWTY_FIX32 as Whole
    // in the low and Frac in the high 16 bits, a TWTY_INT16 -1 as 0xFFFF. False when the
    // container cannot be allocated or locked (nothing is sent) or the source refuses.
    bool set_one_value_capability(Twain::TW_IDENTITY& source, Twain::TW_UINT16 capability,
                                  Twain::TW_UINT16 item_type, Twain::TW_UINT32 value);

    // What a scan asks of its source.
    struct ScanSettings {
        bool feeder = false;  // feed from the document feeder, else the flatbed
        bool duplex = false;  // both sides (with the feeder)
        bool colour = false;  // 24-bit colour, else 8-bit grey
        int dpi = 0;          // its low 16 bits go out as the Whole of both resolutions
    };

    // Sets, in this order: CAP_XFERCOUNT -1 (every page), CAP_FEEDERENABLED, CAP_AUTOFEED
    // (only with the feeder), CAP_DUPLEXENABLED, ICAP_PIXELTYPE, ICAP_UNITS inches,
    // ICAP_XRESOLUTION and ICAP_YRESOLUTION. True when the source accepted the pixel type
    // or both resolutions; what it says to the others is not examined.
    bool set_scan_capabilities(Twain::TW_IDENTITY& source, const ScanSettings& settings);

    // DG_IMAGE / DAT_IMAGENATIVEXFER / MSG_GET: the next page's DIB block, which the
    // caller unlocks and frees through memory(). Null when the transfer ends in anything
    // but TWRC_XFERDONE or brings no block; the pending transfers are then reset
    // (MSG_RESET into `pending`) and a block that came is freed.
    Twain::TW_HANDLE take_native_transfer(Twain::TW_IDENTITY& source,
                                          Twain::TW_PENDINGXFERS& pending);

    const TwainMemory& memory() const { return memory_; }
    // The parent window handle given to open.
    Twain::TW_HANDLE parent_window() const { return parent_; }

private:
    void* module_ = nullptr;
    Twain::DSMENTRYPROC entry_ = nullptr;
    Twain::TW_IDENTITY application_{};
    bool open_ = false;
    // Kept here because the manager receives its address, not its value.
    Twain::TW_HANDLE parent_ = nullptr;
    TwainMemory memory_;
};

}  // namespace TessivoCore
