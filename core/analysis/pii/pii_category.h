// The kinds of personal data the rule sets look for, as a bit set, and the command line's
// option syntax that selects them ("--redact-pii ssn,email").
//
// Used by the command line's option check, the detector (pii_detector.h) and the rule
// table (pii_rule_sets.h).
#pragma once

#include <string>

namespace TessivoCore {

enum PiiCategory : int {
    PiiSsnEin = 1,  // US social security or employer identification number
    PiiCard = 2,    // payment card or account number
    PiiEmail = 4,
    PiiPhone = 8,  // North American form
    // Only the desktop program's search studio looks for these two.
    PiiDate = 16,
    PiiCurrency = 32,  // dollar amounts
};

// Every kind the command line redacts ("--redact-pii all").
inline constexpr int kAllPiiCategories = PiiSsnEin | PiiCard | PiiEmail | PiiPhone;

// The mask of a category list (UTF-8). The value is trimmed and lower-cased (ASCII only);
// "", "none" and "off" give 0; "all", "default" and "1" give 15; otherwise a comma list
// whose empty pieces are dropped and whose other pieces, trimmed, are each one of "ssn",
// "tax", "card", "cc", "acct", "email", "mail", "phone", "tel". A list with no piece left
// or with one unknown piece (a blank one or "all" included) gives 0 and *ok false.
// *ok (may be null) is true otherwise. Pure; any thread.
int parsePiiCategories(const std::string& text, bool* ok);

}  // namespace TessivoCore
