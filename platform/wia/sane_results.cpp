#include "platform/wia/sane_results.h"

namespace TessivoCore {

using namespace Wia;

HResult wia_result_from_sane(SANE_Status status)
{
    switch (status) {
        case SANE_STATUS_GOOD:
            return S_OK;
        case SANE_STATUS_CANCELLED:
            return S_FALSE;
        case SANE_STATUS_DEVICE_BUSY:
            return WIA_ERROR_BUSY;
        case SANE_STATUS_JAMMED:
            return WIA_ERROR_PAPER_JAM;
        case SANE_STATUS_NO_DOCS:
            return WIA_ERROR_PAPER_EMPTY;
        case SANE_STATUS_COVER_OPEN:
            return WIA_ERROR_COVER_OPEN;
        case SANE_STATUS_IO_ERROR:
            return WIA_ERROR_OFFLINE;
        case SANE_STATUS_NO_MEM:
            return E_OUTOFMEMORY;
        case SANE_STATUS_ACCESS_DENIED:
            return E_ACCESSDENIED;
        case SANE_STATUS_INVAL:
            return E_INVALIDARG;
        case SANE_STATUS_UNSUPPORTED:
            return E_NOTIMPL;
        case SANE_STATUS_EOF:
            break;
    }
    return E_FAIL;
}

}  // namespace TessivoCore
