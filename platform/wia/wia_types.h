// The words of WIA 2.0 that the scanner controller speaks, as the published WIA headers
// spell them: result codes, the property IDs and values it writes, item categories,
// transfer formats and transfer messages. The layer in this folder gives them their
// meaning on SANE.
#pragma once

#include <cstdint>

namespace TessivoCore::Wia {

// A COM result: negative for failures.
using HResult = std::int32_t;

constexpr HResult make_hresult(std::uint32_t bits)
{
    return static_cast<HResult>(bits);
}

inline constexpr HResult S_OK = 0;
inline constexpr HResult S_FALSE = 1;
inline constexpr HResult E_NOTIMPL = make_hresult(0x80004001);
inline constexpr HResult E_FAIL = make_hresult(0x80004005);
inline constexpr HResult E_ACCESSDENIED = make_hresult(0x80070005);
inline constexpr HResult E_OUTOFMEMORY = make_hresult(0x8007000E);
inline constexpr HResult E_INVALIDARG = make_hresult(0x80070057);
inline constexpr HResult WIA_ERROR_PAPER_JAM = make_hresult(0x80210002);
inline constexpr HResult WIA_ERROR_PAPER_EMPTY = make_hresult(0x80210003);
inline constexpr HResult WIA_ERROR_OFFLINE = make_hresult(0x80210005);
inline constexpr HResult WIA_ERROR_BUSY = make_hresult(0x80210006);
inline constexpr HResult WIA_ERROR_WARMING_UP = make_hresult(0x80210007);
inline constexpr HResult WIA_ERROR_COVER_OPEN = make_hresult(0x80210010);
inline constexpr HResult WIA_S_NO_DEVICE_AVAILABLE = make_hresult(0x80210015);

// Properties the controller writes.
enum class WiaProperty : std::uint32_t {
    WIA_DPS_DOCUMENT_HANDLING_SELECT = 3088,
    WIA_DPS_PAGES = 3096,
    WIA_IPA_DATATYPE = 4103,
    WIA_IPS_CUR_INTENT = 6146,
    WIA_IPS_XRES = 6147,
    WIA_IPS_YRES = 6148,
};

// WIA_DPS_DOCUMENT_HANDLING_SELECT values.
inline constexpr std::int32_t FEEDER = 1;
inline constexpr std::int32_t FLATBED = 2;
inline constexpr std::int32_t DUPLEX = 4;

// WIA_IPA_DATATYPE values.
inline constexpr std::int32_t WIA_DATA_GRAYSCALE = 2;
inline constexpr std::int32_t WIA_DATA_COLOR = 3;

// WIA_IPA_ITEM_CATEGORY of a child item (WIA_CATEGORY_FLATBED, _FEEDER, _AUTO), or none
// of the three.
enum class WiaCategory { flatbed, feeder, automatic, other };

// WIA_IPA_FORMAT (WiaImgFmt_BMP, _PNG, _JPEG).
enum class WiaFormat { bmp, png, jpeg };

// IWiaTransferCallback messages.
enum class WiaTransferMessage {
    status = 1,           // WIA_TRANSFER_MSG_STATUS
    end_of_stream = 2,    // WIA_TRANSFER_MSG_END_OF_STREAM
    end_of_transfer = 3,  // WIA_TRANSFER_MSG_END_OF_TRANSFER
};

}  // namespace TessivoCore::Wia
