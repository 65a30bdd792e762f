// The one rule that picks the threshold a page's tone map is cut at into its 1-bit page:
// one of the tone map's own levels, or a fixed value. Each program fills a ThresholdRule from
// its own setting (tessivo-cli's --threshold text, the desktop's threshold mode; the watch
// folder keeps the default) and hands it to the page pipeline (PagePipelineOptions). Pure;
// any thread.
#pragma once

#include "core/imaging/binarisation/scan_output.h"

#include <string_view>

namespace TessivoCore::Pipeline {

// The desktop stores these numbers (settings, job profiles): keep them.
enum class ThresholdLevel { Light = 0, Medium = 1, Dark = 2, Fixed = 3 };

struct ThresholdRule {
    ThresholdLevel level = ThresholdLevel::Medium;
    int fixed = 128;  // for Fixed; clamped to kMinFixedThreshold..kMaxFixedThreshold
};

inline constexpr int kMinFixedThreshold = 15;
inline constexpr int kMaxFixedThreshold = 245;

// The threshold `rule` picks from `scan`'s levels: its light, medium or dark level, or the
// fixed value clamped to 15..245.
int rule_threshold(const ThresholdRule& rule, const ScanOutput& scan);

// The rule of a threshold text: "light", "medium" and "dark" (exactly) their levels; any
// other text a fixed value when it reads whole as a decimal integer (a sign allowed, spaces
// around it ignored), else the medium level.
ThresholdRule threshold_rule_of_text(std::string_view text);

// The rule of a stored threshold mode (ThresholdLevel's numbers; any other is the medium
// level) and its fixed value.
ThresholdRule threshold_rule_of_mode(int mode, int fixed);

// The automatic levels of a page's last enhancement.
struct ThresholdLevels {
    int light = 0;
    int medium = 0;
    int dark = 0;
};

// The threshold a page keeps when its page is enhanced again into `scan`. A threshold equal
// to one of its old automatic levels (medium, then light, then dark) was not chosen by hand:
// it moves to the same level of `scan`. Any other threshold was set by the user and stays.
// The levels follow the page's tone range, which marks can change entirely: a blank sheet's
// flat map gives a medium level of 214, and once a stamp or a redaction box is the page's
// only tone its paper maps to about 120, so the old level would turn it black.
int kept_threshold(int threshold, const ThresholdLevels& old, const ScanOutput& scan);

// A page's threshold and the automatic levels it had when it was cut, for kept_threshold.
struct KeptThreshold {
    int threshold = 128;
    ThresholdLevels old;
};

}  // namespace TessivoCore::Pipeline
