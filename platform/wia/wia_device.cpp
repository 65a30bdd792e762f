#include "platform/wia/wia_device.h"

#include <sane/sane.h>
#include <sane/saneopts.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "platform/wia/sane_page_bmp.h"
#include "platform/wia/sane_results.h"

namespace TessivoCore {

using namespace Wia;

namespace {

constexpr std::size_t kReadChunk = 64 * 1024;

std::string lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool mentions(const std::string& text, std::initializer_list<const char*> words)
{
    const std::string low = lowered(text);
    return std::any_of(words.begin(), words.end(),
                       [&low](const char* word) { return low.find(word) != std::string::npos; });
}

SANE_Handle saneHandle(void* handle)
{
    return static_cast<SANE_Handle>(handle);
}

const SANE_Option_Descriptor* descriptor(void* handle, int option)
{
    return option > 0 ? sane_get_option_descriptor(saneHandle(handle), option) : nullptr;
}

std::vector<std::string> stringChoices(const SANE_Option_Descriptor* option)
{
    std::vector<std::string> choices;
    if (option == nullptr || option->type != SANE_TYPE_STRING ||
        option->constraint_type != SANE_CONSTRAINT_STRING_LIST)
        return choices;
    for (const SANE_String_Const* value = option->constraint.string_list; *value != nullptr;
         ++value)
        choices.emplace_back(*value);
    return choices;
}

std::string firstChoice(const std::vector<std::string>& choices,
                        std::initializer_list<const char*> words)
{
    for (const std::string& choice : choices) {
        if (mentions(choice, words)) return choice;
    }
    return {};
}

bool allowedWord(const SANE_Option_Descriptor* option, SANE_Word value)
{
    switch (option->constraint_type) {
        case SANE_CONSTRAINT_RANGE: {
            const SANE_Range* range = option->constraint.range;
            if (value < range->min || value > range->max) return false;
            return range->quant == 0 || (value - range->min) % range->quant == 0;
        }
        case SANE_CONSTRAINT_WORD_LIST: {
            const SANE_Word* list = option->constraint.word_list;
            return std::find(list + 1, list + 1 + list[0], value) != list + 1 + list[0];
        }
        default:
            return true;
    }
}

}  // namespace

WiaDevice::WiaDevice(void* saneHandle) : handle_(saneHandle)
{
    const std::vector<std::string> sources =
        stringChoices(descriptor(handle_, findOption(SANE_NAME_SCAN_SOURCE)));
    for (const std::string& source : sources) {
        if (mentions(source, {"duplex"})) {
            duplexSources_.push_back(source);
        } else if (mentions(source, {"flatbed"})) {
            items_.push_back({WiaCategory::flatbed, source});
        } else if (mentions(source, {"adf", "feeder"})) {
            items_.push_back({WiaCategory::feeder, source});
        } else if (mentions(source, {"auto"})) {
            items_.push_back({WiaCategory::automatic, source});
        } else {
            items_.push_back({WiaCategory::other, source});
        }
    }
    if (sources.empty()) items_.push_back({WiaCategory::flatbed, {}});
}

WiaDevice::~WiaDevice()
{
    sane_cancel(saneHandle(handle_));
    sane_close(saneHandle(handle_));
}

int WiaDevice::findOption(const char* name) const
{
    SANE_Int count = 0;
    if (sane_control_option(saneHandle(handle_), 0, SANE_ACTION_GET_VALUE, &count, nullptr) !=
        SANE_STATUS_GOOD)
        return 0;
    for (int option = 1; option < count; ++option) {
        const SANE_Option_Descriptor* d = descriptor(handle_, option);
        if (d != nullptr && d->name != nullptr && std::strcmp(d->name, name) == 0) return option;
    }
    return 0;
}

bool WiaDevice::setStringOption(const char* name, const std::string& value)
{
    const int option = findOption(name);
    const SANE_Option_Descriptor* d = descriptor(handle_, option);
    if (d == nullptr || !SANE_OPTION_IS_SETTABLE(d->cap) || !SANE_OPTION_IS_ACTIVE(d->cap))
        return false;
    const std::vector<std::string> choices = stringChoices(d);
    if (std::find(choices.begin(), choices.end(), value) == choices.end()) return false;
    std::vector<char> buffer(std::max<std::size_t>(d->size, value.size() + 1), '\0');
    std::memcpy(buffer.data(), value.data(), value.size());
    return sane_control_option(saneHandle(handle_), option, SANE_ACTION_SET_VALUE, buffer.data(),
                               nullptr) == SANE_STATUS_GOOD;
}

bool WiaDevice::setResolution(std::int32_t dpi)
{
    const int option = findOption(SANE_NAME_SCAN_RESOLUTION);
    const SANE_Option_Descriptor* d = descriptor(handle_, option);
    if (d == nullptr || !SANE_OPTION_IS_SETTABLE(d->cap) || !SANE_OPTION_IS_ACTIVE(d->cap) ||
        (d->type != SANE_TYPE_INT && d->type != SANE_TYPE_FIXED) || d->size != sizeof(SANE_Word))
        return false;
    if (dpi < 1 || dpi > 32767) return false;
    SANE_Word value = d->type == SANE_TYPE_FIXED ? SANE_FIX(dpi) : dpi;
    if (!allowedWord(d, value)) return false;
    return sane_control_option(saneHandle(handle_), option, SANE_ACTION_SET_VALUE, &value,
                               nullptr) == SANE_STATUS_GOOD;
}

int WiaDevice::currentResolution() const
{
    const int option = findOption(SANE_NAME_SCAN_RESOLUTION);
    const SANE_Option_Descriptor* d = descriptor(handle_, option);
    if (d == nullptr || d->size != sizeof(SANE_Word)) return 0;
    SANE_Word value = 0;
    if (sane_control_option(saneHandle(handle_), option, SANE_ACTION_GET_VALUE, &value, nullptr) !=
        SANE_STATUS_GOOD)
        return 0;
    if (d->type == SANE_TYPE_FIXED) return static_cast<int>(std::lround(SANE_UNFIX(value)));
    return d->type == SANE_TYPE_INT ? value : 0;
}

HResult WiaDevice::setProperty(WiaProperty property, std::int32_t value)
{
    switch (property) {
        case WiaProperty::WIA_DPS_DOCUMENT_HANDLING_SELECT: {
            std::string source;
            if (value == FLATBED) {
                if (items_.size() == 1 && items_[0].source.empty()) return S_OK;
                for (const WiaItem& item : items_) {
                    if (item.category == WiaCategory::flatbed) {
                        source = item.source;
                        break;
                    }
                }
            } else if (value == FEEDER) {
                for (const WiaItem& item : items_) {
                    if (item.category == WiaCategory::feeder) {
                        source = item.source;
                        break;
                    }
                }
            } else if (value == (FEEDER | DUPLEX) && !duplexSources_.empty()) {
                source = duplexSources_.front();
            }
            if (source.empty() || !setStringOption(SANE_NAME_SCAN_SOURCE, source))
                return E_INVALIDARG;
            handlingSource_ = source;
            return S_OK;
        }
        case WiaProperty::WIA_DPS_PAGES:
        case WiaProperty::WIA_IPS_CUR_INTENT:
            return S_OK;
        case WiaProperty::WIA_IPA_DATATYPE: {
            const std::vector<std::string> modes =
                stringChoices(descriptor(handle_, findOption(SANE_NAME_SCAN_MODE)));
            const std::string mode =
                value == WIA_DATA_COLOR       ? firstChoice(modes, {"color", "colour"})
                : value == WIA_DATA_GRAYSCALE ? firstChoice(modes, {"gray", "grey"})
                                              : std::string();
            if (mode.empty() || !setStringOption(SANE_NAME_SCAN_MODE, mode)) return E_INVALIDARG;
            mode_ = mode;
            return S_OK;
        }
        case WiaProperty::WIA_IPS_XRES:
        case WiaProperty::WIA_IPS_YRES:
            if (!setResolution(value)) return E_INVALIDARG;
            resolution_ = value;
            return S_OK;
    }
    return E_INVALIDARG;
}

HResult WiaDevice::setFormat(WiaFormat format)
{
    return format == WiaFormat::bmp ? S_OK : E_INVALIDARG;
}

HResult WiaDevice::download(std::size_t item, WiaTransferCallback& callback)
{
    if (item >= items_.size()) return E_INVALIDARG;
    if (!scanning_) {
        // The document handling may have chosen the duplex form of the feeder; any other
        // item scans from its own source value. A new source may reset the other options.
        const WiaItem& chosen = items_[item];
        const bool duplex = std::find(duplexSources_.begin(), duplexSources_.end(),
                                      handlingSource_) != duplexSources_.end();
        const std::string source =
            chosen.category == WiaCategory::feeder && duplex ? handlingSource_ : chosen.source;
        if (!source.empty() && source != handlingSource_) {
            setStringOption(SANE_NAME_SCAN_SOURCE, source);
            handlingSource_ = source;
            if (!mode_.empty()) setStringOption(SANE_NAME_SCAN_MODE, mode_);
            if (resolution_ > 0) setResolution(resolution_);
        }
    }

    const int dpi = currentResolution();
    const SANE_Status started = sane_start(saneHandle(handle_));
    if (started != SANE_STATUS_GOOD) {
        sane_cancel(saneHandle(handle_));
        scanning_ = false;
        return wia_result_from_sane(started);
    }
    scanning_ = true;
    const HResult result = readPage(callback, dpi);
    if (result != S_OK) {
        sane_cancel(saneHandle(handle_));
        scanning_ = false;
    }
    return result;
}

HResult WiaDevice::readPage(WiaTransferCallback& callback, int dpi)
{
    SANE_Parameters parameters{};
    const SANE_Status described = sane_get_parameters(saneHandle(handle_), &parameters);
    if (described != SANE_STATUS_GOOD) return wia_result_from_sane(described);
    const HResult layout = SanePageBmp::check(parameters);
    if (layout != S_OK) return layout;
    std::vector<std::uint8_t>* stream = callback.nextStream();
    if (stream == nullptr) return E_OUTOFMEMORY;

    SanePageBmp page(parameters, dpi, *stream);
    const auto lineBytes = static_cast<std::size_t>(parameters.bytes_per_line);
    std::vector<std::uint8_t> line;
    line.reserve(lineBytes);
    std::vector<SANE_Byte> chunk(kReadChunk);
    for (;;) {
        SANE_Int length = 0;
        const SANE_Status status = sane_read(saneHandle(handle_), chunk.data(),
                                             static_cast<SANE_Int>(chunk.size()), &length);
        if (status == SANE_STATUS_EOF) break;
        if (status != SANE_STATUS_GOOD) return wia_result_from_sane(status);
        for (SANE_Int at = 0; at < length;) {
            const std::size_t take =
                std::min(lineBytes - line.size(), static_cast<std::size_t>(length - at));
            line.insert(line.end(), chunk.begin() + at, chunk.begin() + at + take);
            at += static_cast<SANE_Int>(take);
            if (line.size() < lineBytes) break;
            if (!page.addRow(line.data()) && parameters.lines <= 0) return E_OUTOFMEMORY;
            line.clear();
        }
        callback.transferMessage(WiaTransferMessage::status);
    }
    page.finish();
    callback.transferMessage(WiaTransferMessage::end_of_stream);
    callback.transferMessage(WiaTransferMessage::end_of_transfer);
    return S_OK;
}

}  // namespace TessivoCore
