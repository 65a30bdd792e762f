#include "core/pipeline/page_threshold.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

namespace TessivoCore::Pipeline {
namespace {

bool is_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace

int rule_threshold(const ThresholdRule& rule, const ScanOutput& scan)
{
    switch (rule.level) {
        case ThresholdLevel::Light:
            return scan.tLight;
        case ThresholdLevel::Dark:
            return scan.tDark;
        case ThresholdLevel::Fixed:
            return std::clamp(rule.fixed, kMinFixedThreshold, kMaxFixedThreshold);
        case ThresholdLevel::Medium:
            break;
    }
    return scan.tMedium;
}

ThresholdRule threshold_rule_of_text(std::string_view text)
{
    if (text == "light") return {ThresholdLevel::Light};
    if (text == "dark") return {ThresholdLevel::Dark};
    if (text == "medium") return {ThresholdLevel::Medium};
    std::string_view number = trimmed(text);
    // from_chars reads a minus sign but not a plus sign.
    if (number.size() > 1 && number.front() == '+' && number[1] != '-') number.remove_prefix(1);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (number.empty() || error != std::errc() || end != number.data() + number.size())
        return {ThresholdLevel::Medium};
    const auto clamped = std::clamp<std::int64_t>(value, kMinFixedThreshold, kMaxFixedThreshold);
    return {ThresholdLevel::Fixed, static_cast<int>(clamped)};
}

ThresholdRule threshold_rule_of_mode(int mode, int fixed)
{
    switch (mode) {
        case static_cast<int>(ThresholdLevel::Light):
            return {ThresholdLevel::Light, fixed};
        case static_cast<int>(ThresholdLevel::Dark):
            return {ThresholdLevel::Dark, fixed};
        case static_cast<int>(ThresholdLevel::Fixed):
            return {ThresholdLevel::Fixed, fixed};
        default:
            return {ThresholdLevel::Medium, fixed};
    }
}

int kept_threshold(int threshold, const ThresholdLevels& old, const ScanOutput& scan)
{
    if (threshold == old.medium) return scan.tMedium;
    if (threshold == old.light) return scan.tLight;
    if (threshold == old.dark) return scan.tDark;
    return threshold;
}

}  // namespace TessivoCore::Pipeline
