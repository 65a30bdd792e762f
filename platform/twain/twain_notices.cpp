#include "platform/twain/twain_notices.h"

#include <atomic>

namespace TessivoCore {

using namespace Twain;

namespace {

std::atomic<bool> transfer_ready{false};
std::atomic<bool> close_requested{false};

}  // namespace

void reset_twain_notices()
{
    transfer_ready.store(false);
    close_requested.store(false);
}

bool take_twain_transfer_ready()
{
    return transfer_ready.exchange(false);
}

bool twain_close_requested()
{
    return close_requested.load();
}

TW_UINT16 twain_notice_callback(TW_IDENTITY*, TW_IDENTITY*, TW_UINT32, TW_UINT16, TW_UINT16 message,
                                TW_MEMREF)
{
    if (message == MSG_XFERREADY) {
        transfer_ready.store(true);
    } else if (message == MSG_CLOSEDSREQ || message == MSG_CLOSEDSOK) {
        close_requested.store(true);
    }
    return TWRC_SUCCESS;
}

}  // namespace TessivoCore
