// The two process-wide notices a TWAIN 2 manager delivers through the callback an
// application registers (DAT_CALLBACK): a transfer is ready (MSG_XFERREADY), or the source
// asks to be closed (MSG_CLOSEDSREQ, MSG_CLOSEDSOK). The manager may call the callback on
// any thread; the flags are atomic. One scan waits for them at a time: it clears them
// before enabling its source.
#pragma once

#include "platform/twain/twain_types.h"

namespace TessivoCore {

// Clears both notices.
void reset_twain_notices();

// True once after a transfer-ready notice: reading it clears it.
bool take_twain_transfer_ready();

// A close request arrived since the last reset.
bool twain_close_requested();

// The callback to register. It only raises the notice that `message` carries (anything
// else is ignored) and always returns TWRC_SUCCESS; it has the calling form of DSM_Entry.
Twain::TW_UINT16 twain_notice_callback(Twain::TW_IDENTITY* origin, Twain::TW_IDENTITY* destination,
                                       Twain::TW_UINT32 data_group,
                                       Twain::TW_UINT16 data_argument_type,
                                       Twain::TW_UINT16 message, Twain::TW_MEMREF data);

}  // namespace TessivoCore
