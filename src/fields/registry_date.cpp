#include "fields/registry_date.hpp"

#include <array>
#include <cstdio>
#include <memory>
#include <vector>

#include "text/ascii.hpp"
#include "text/icu_library.hpp"
#include "text/text.hpp"

namespace regscope {
namespace {

// A date form as an ICU pattern; `zoned` forms carry a zone, so their time
// is meaningful and written out.
struct DateForm {
  const char* pattern;
  bool zoned;
};

// Every form registries write, after the clean-up in `normalized`
// (fractions of seconds dropped, "UTC" and "GMT" written "+00:00", day and
// month of ambiguous numeric dates settled into ISO order).
constexpr std::array<DateForm, 33> DATE_FORMS = {{
    {"yyyy-MM-dd'T'HH:mm:ssXXX", true},  // 2017-09-14T04:00:00Z, +01:00
    {"yyyy-MM-dd'T'HH:mm:ssXX", true},   // 1997-09-15T07:00:00+0000
    {"yyyy-MM-dd'T'HH:mm:ssX", true},    // +01
    {"yyyy-MM-dd HH:mm:ssXXX", true},
    {"yyyy-MM-dd HH:mm:ssXX", true},
    {"yyyy-MM-dd HH:mm:ssX", true},  // 2002-12-04 00:00:00+02
    {"yyyy-MM-dd HH:mm:ss XXX", true},
    {"yyyy-MM-dd HH:mm:ss XX", true},
    {"yyyy-MM-dd'T'HH:mm:ss", false},
    {"yyyy-MM-dd HH:mm:ss", false},
    {"yyyy-MM-dd HH:mm", false},
    {"yyyy-MM-dd", false},
    {"dd-MMM-yyyy", false},  // 14-Feb-1999
    {"dd-MMM-yyyy HH:mm:ss", false},
    {"yyyy-MMM-dd", false},  // 2001-Aug-23
    {"dd MMM yyyy", false},
    {"d MMM yyyy", false},       // 8 Oct 1999
    {"MMM dd yyyy", false},      // May 17 2002
    {"EEE MMM dd yyyy", false},  // Tue Dec 12 2000
    {"EEE MMM dd HH:mm:ss yyyy", false},
    {"dd.MM.yyyy", false},  // 01.10.2002, 29.6.2001
    {"dd.MM.yyyy HH:mm:ss", false},
    {"dd.MM.yyyy HH:mm", false},
    {"d.M.yyyy", false},  // 9.6.2023
    {"d.M.yyyy HH:mm:ss", false},
    {"yyyy.MM.dd", false},
    {"yyyy.MM.dd HH:mm:ss", false},
    {"yyyy. MM. dd", false},  // 2007. 03. 02 (the final dot removed)
    {"yyyy/MM/dd", false},
    {"yyyy/MM/dd HH:mm:ss", false},
    {"yyyyMMdd", false},  // 19990221
    {"yyyyMMdd HH:mm:ss", false},
    {"yyyy-MM-dd'T'HH:mm", false},
}};

// Phrases by which an answer shows how it orders day and month: its own
// declaration, or the name of a registry known to write the day first.
struct OrderHint {
  std::string_view phrase;  // compared in ASCII lower case
  DayMonthOrder order;
};
constexpr std::array<OrderHint, 5> DAY_MONTH_ORDER_HINTS = {{
    {"dd/mm/yyyy", DayMonthOrder::DayFirst},
    {"dd-mm-yyyy", DayMonthOrder::DayFirst},
    {"mm/dd/yyyy", DayMonthOrder::MonthFirst},
    {"mm-dd-yyyy", DayMonthOrder::MonthFirst},
    {"hong kong internet registration corporation", DayMonthOrder::DayFirst},
}};

constexpr int EARLIEST_YEAR = 1980;
constexpr int LATEST_YEAR = 2199;

// ICU's date formats, through libicui18n, opened when a date is first
// read.
const IcuI18n* icu_dates() {
  const auto& library = icu_i18n();
  return library ? &library.value() : nullptr;
}

// The formats, made once per thread: ICU's formats are not safe to share.
struct Formats {
  struct CloseFormat {
    const IcuI18n* icu;
    void operator()(UDateFormat* format) const { icu->close_format(format); }
  };
  struct CloseCalendar {
    const IcuI18n* icu;
    void operator()(UCalendar* calendar) const { icu->close_calendar(calendar); }
  };
  const IcuI18n* icu = nullptr;
  const IcuCommon* common = nullptr;
  std::vector<std::unique_ptr<UDateFormat, CloseFormat>> formats;
  std::unique_ptr<UCalendar, CloseCalendar> utc{nullptr, CloseCalendar{nullptr}};
};

constexpr UChar GMT[] = u"GMT";
constexpr int32_t GMT_LENGTH = 3;
constexpr const char* US_ENGLISH = "en_US";

const Formats* formats() {
  thread_local const Formats made = [] {
    Formats built;
    const IcuI18n* icu = icu_dates();
    const auto& common = icu_common();
    if (!icu || !common) return built;
    built.icu = icu;
    built.common = &common.value();
    UErrorCode status = U_ZERO_ERROR;
    built.utc = {icu->open_calendar(GMT, GMT_LENGTH, US_ENGLISH, UCAL_GREGORIAN, &status),
                 Formats::CloseCalendar{icu}};
    for (const DateForm& form : DATE_FORMS) {
      UErrorCode error = U_ZERO_ERROR;
      const std::u16string pattern = utf16_of(*built.common, form.pattern);
      std::unique_ptr<UDateFormat, Formats::CloseFormat> format(
          icu->open_format(UDAT_PATTERN, UDAT_PATTERN, US_ENGLISH, GMT, GMT_LENGTH, pattern.data(),
                           static_cast<int32_t>(pattern.size()), &error),
          Formats::CloseFormat{icu});
      if (U_FAILURE(error)) format.reset();
      if (format) icu->set_lenient(format.get(), false);
      built.formats.push_back(std::move(format));
    }
    if (U_FAILURE(status)) built.utc.reset();
    return built;
  }();
  return made.utc ? &made : nullptr;
}

// "N/N/YYYY" or "N-N-YYYY" (and any time after it) in ISO order, when the
// order is known or only one reading is a date; the text unchanged when it
// is not such a date; none when it is one that cannot be read safely.
std::optional<std::string> settle_day_month(const std::string& text, DayMonthOrder order) {
  size_t i = 0;
  auto number = [&](size_t most) {
    const size_t start = i;
    while (i < text.size() && is_ascii_digit(text[i]) && i - start < most) ++i;
    return i == start ? -1 : std::stoi(text.substr(start, i - start));
  };
  const int first = number(2);
  if (first < 0 || i >= text.size() || (text[i] != '/' && text[i] != '-')) return text;
  const char separator = text[i++];
  const int second = number(2);
  if (second < 0 || i >= text.size() || text[i] != separator) return text;
  ++i;
  const size_t year_start = i;
  const int year = number(4);
  if (year < 0 || i - year_start != 4) return text;

  int day = 0;
  int month = 0;
  if (first == second || order == DayMonthOrder::DayFirst ||
      (order == DayMonthOrder::Unknown && first > 12 && second <= 12)) {
    day = first;
    month = second;
  } else if (order == DayMonthOrder::MonthFirst ||
             (order == DayMonthOrder::Unknown && second > 12 && first <= 12)) {
    day = second;
    month = first;
  } else {
    return std::nullopt;
  }
  char iso[48];
  std::snprintf(iso, sizeof iso, "%04d-%02d-%02d", year, month, day);
  return std::string(iso) + text.substr(i);
}

// One candidate text in the shape DATE_FORMS expects.
std::optional<std::string> normalized(std::string text, DayMonthOrder order) {
  while (!text.empty() && text.back() == '.') text.pop_back();
  // Fractions of seconds: ICU would want their exact number of digits.
  for (size_t colon = text.find(':'); colon != std::string::npos;
       colon = text.find(':', colon + 1)) {
    const size_t dot = colon + 3;
    if (dot < text.size() && text[dot] == '.' && is_ascii_digit(text[dot - 1])) {
      size_t end = dot + 1;
      while (end < text.size() && is_ascii_digit(text[end])) ++end;
      if (end > dot + 1) text.erase(dot, end - dot);
    }
  }
  for (const std::string_view utc : {" UTC", " GMT", " (UTC)", " (GMT)"}) {
    if (ends_with(text, utc)) text.replace(text.size() - utc.size(), utc.size(), " +00:00");
  }
  return settle_day_month(text, order);
}

std::optional<std::string> parse_whole(const std::string& text, DayMonthOrder order) {
  const Formats* made = formats();
  if (!made) return std::nullopt;
  const auto candidate = normalized(text, order);
  if (!candidate || candidate->empty()) return std::nullopt;
  const IcuI18n& icu = *made->icu;
  const std::u16string unicode = utf16_of(*made->common, *candidate);
  const auto length = static_cast<int32_t>(unicode.size());
  UCalendar* utc = made->utc.get();
  for (size_t f = 0; f < DATE_FORMS.size(); ++f) {
    const auto& format = made->formats[f];
    if (!format) continue;
    // A parse that stops short of the end fails too: the whole text is the date.
    int32_t position = 0;
    UErrorCode parsed = U_ZERO_ERROR;
    const UDate date = icu.parse(format.get(), unicode.data(), length, &position, &parsed);
    if (U_FAILURE(parsed) || position != length) continue;

    UErrorCode status = U_ZERO_ERROR;
    icu.set_millis(utc, date, &status);
    const int year = icu.get(utc, UCAL_YEAR, &status);
    const int month = icu.get(utc, UCAL_MONTH, &status) + 1;
    const int day = icu.get(utc, UCAL_DATE, &status);
    if (U_FAILURE(status) || icu.get(utc, UCAL_ERA, &status) != 1 || year < EARLIEST_YEAR ||
        year > LATEST_YEAR) {
      return std::nullopt;
    }
    char iso[96];
    if (DATE_FORMS[f].zoned) {
      std::snprintf(iso, sizeof iso, "%04d-%02d-%02dT%02d:%02d:%02dZ", year, month, day,
                    icu.get(utc, UCAL_HOUR_OF_DAY, &status), icu.get(utc, UCAL_MINUTE, &status),
                    icu.get(utc, UCAL_SECOND, &status));
    } else {
      std::snprintf(iso, sizeof iso, "%04d-%02d-%02d", year, month, day);
    }
    if (U_FAILURE(status)) return std::nullopt;
    return std::string(iso);
  }
  return std::nullopt;
}

}  // namespace

DayMonthOrder declared_day_month_order(std::string_view answer) {
  // The declaration sits in the banner; the registry's name near it.
  const std::string head = ascii_lower(answer.substr(0, 4096));
  for (const OrderHint& hint : DAY_MONTH_ORDER_HINTS) {
    if (contains(head, hint.phrase)) return hint.order;
  }
  return DayMonthOrder::Unknown;
}

std::optional<std::string> parse_registry_date(std::string_view value, DayMonthOrder order) {
  // Registries write dates in at most a few dozen bytes: anything longer is
  // not one, and bounds the work.
  constexpr size_t LONGEST = 80;
  const std::string_view trimmed = trim(value);
  if (trimmed.empty() || trimmed.size() > LONGEST) return std::nullopt;
  // Whole, then without its last piece, and so on: what follows a date
  // ("#142485", "(JST)") is no part of it.
  std::vector<std::string_view> pieces = split_whitespace(trimmed);
  while (!pieces.empty()) {
    std::string text(pieces.front());
    for (size_t p = 1; p < pieces.size(); ++p) (text += ' ') += pieces[p];
    if (auto date = parse_whole(text, order)) return date;
    pieces.pop_back();
  }
  return std::nullopt;
}

}  // namespace regscope
