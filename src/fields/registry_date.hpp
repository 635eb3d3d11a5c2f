#pragma once

// The dates registries write in their answers, as ISO 8601.
//
// A date whose order of day and month cannot be known ("03/04/2005" from a
// registry that does not say) gives nothing: a wrong expiry date is worse
// than none.

#include <optional>
#include <string>
#include <string_view>

namespace regscope {

// How an answer orders day and month in "NN/NN/YYYY" and "NN-NN-YYYY".
enum class DayMonthOrder { Unknown, DayFirst, MonthFirst };

// What the answer declares ("complete date format : DD/MM/YYYY") or what its
// registry is known to write, from DAY_MONTH_ORDER_HINTS; Unknown otherwise.
DayMonthOrder declared_day_month_order(std::string_view answer);

// `value` as "YYYY-MM-DD", or as "YYYY-MM-DDTHH:MM:SSZ" in UTC when it gives
// a time and a zone. Text after the date that is not part of a known form
// ("#142485", "(JST)", "(YYYY-MM-DD)") is left out. None when no form fits
// or the year lies outside 1980-2199.
std::optional<std::string> parse_registry_date(std::string_view value,
                                               DayMonthOrder order = DayMonthOrder::Unknown);

}  // namespace regscope
