/*
 * Holds the table that pairs each category with a command-line scanner and a desktop scanner, and
 * looks scanners up in it. Card and email scanners need more than a text, so small wrappers fix
 * their extra arguments and give them the signature the table stores. A null entry means that the
 * rule set does not look for that category.
 */
#include "core/analysis/pii/pii_rule_sets.h"

#include "core/analysis/pii/card_number_scanner.h"
#include "core/analysis/pii/email_scanner.h"
#include "core/analysis/pii/phone_number_scanner.h"
#include "core/analysis/pii/pii_category.h"
#include "core/analysis/pii/split_email.h"
#include "core/analysis/pii/ssn_ein_scanner.h"
#include "core/analysis/pii/studio_scanners.h"

namespace TessivoCore {
namespace {

std::vector<PiiSpan> find_command_line_cards(std::string_view text)
{
    return find_card_numbers(text, PiiWordClass::Scanner, PiiCardReading::Redaction);
}

std::vector<PiiSpan> find_desktop_cards(std::string_view text)
{
    return find_card_numbers(text, PiiWordClass::LetterOrNumber, PiiCardReading::Redaction);
}

std::vector<PiiSpan> find_command_line_emails(std::string_view text)
{
    return find_split_emails(text, find_emails);
}

std::vector<PiiSpan> find_desktop_emails(std::string_view text)
{
    return find_split_emails(text, find_studio_emails);
}

}  // namespace

// Built on the first call and kept for the program's lifetime, so the reference stays valid.
// scan_pii reports its matches in this row order.
const std::vector<PiiRule>& pii_rules()
{
    static const std::vector<PiiRule> kRules = {
        {PiiSsnEin, find_ssn_ein, find_plausible_tax_ids},
        {PiiCard, find_command_line_cards, find_desktop_cards},
        {PiiEmail, find_command_line_emails, find_desktop_emails},
        {PiiPhone, find_phone_numbers, find_studio_phone_numbers},
        {PiiDate, nullptr, find_dates},
        {PiiCurrency, nullptr, find_currency_amounts},
    };
    return kRules;
}

// Compares for equality, so `category` must be a single bit: a combined mask such as 3 finds no
// row and gives null.
PiiScanner pii_scanner(PiiRuleSet ruleSet, int category)
{
    for (const PiiRule& rule : pii_rules()) {
        if (rule.category == category)
            return ruleSet == PiiRuleSet::CommandLine ? rule.commandLine : rule.desktop;
    }
    return nullptr;
}

std::vector<PiiSpan> find_pii(PiiRuleSet ruleSet, int category, std::string_view text)
{
    const PiiScanner scan = pii_scanner(ruleSet, category);
    return scan != nullptr ? scan(text) : std::vector<PiiSpan>();
}

}  // namespace TessivoCore
