#pragma once

// The dates registries write in their answers, as ISO 8601.
//
// A date whose order of day and month cannot be known ("03/04/2005" from a
// registry that does not say) gives nothing: a wrong expiry date is worse
// than none. The order is known from the label ("Expiry Date
// (dd/mm/yyyy)"), from what the answer declares ("complete date format :
// DD/MM/YYYY"), from another date of the same answer whose day is above 12,
// or from the registry's own convention (REGISTRY_DAY_MONTH_ORDERS).

#include <optional>
#include <string>
#include <string_view>

namespace regscope {

// How an answer orders day and month in "NN/NN/YYYY" and "NN-NN-YYYY".
enum class DayMonthOrder { Unknown, DayFirst, MonthFirst };

// What the answer declares ("complete date format : DD/MM/YYYY") or what its
// registry is known to write, from DAY_MONTH_ORDER_HINTS; Unknown otherwise.
DayMonthOrder declared_day_month_order(std::string_view answer);

// What a label or note says: "dd/mm/yyyy", "(mm-dd-yyyy)"; Unknown for
// anything else.
DayMonthOrder day_month_order_named(std::string_view label);

// Whether a label's note names a date format ("YYYY-MM-DD", "JJ/MM/AAAA").
bool names_date_format(std::string_view note);

// What the answer's own dates show: DayFirst when one of its "NN/NN/YYYY"
// or "NN-NN-YYYY" dates has a first number above 12 and none a second,
// MonthFirst the other way round; Unknown when none or both do.
DayMonthOrder day_month_order_shown(std::string_view answer);

// The convention of the registry of `domain` ("example.pt": .pt's), from
// REGISTRY_DAY_MONTH_ORDERS; Unknown when the table has no row for it.
DayMonthOrder registry_day_month_order(std::string_view domain);

// `value` as "YYYY-MM-DD", or as "YYYY-MM-DDTHH:MM:SSZ" in UTC when it gives
// a time and a zone. Text after the date that is not part of a known form
// ("#142485", "(JST)", "(YYYY-MM-DD)") is left out. None when no form fits
// or the year lies outside 1980-2199.
std::optional<std::string> parse_registry_date(std::string_view value,
                                               DayMonthOrder order = DayMonthOrder::Unknown);

}  // namespace regscope
