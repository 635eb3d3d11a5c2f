#include "fields/registry_date.hpp"

#include <array>
#include <chrono>
#include <cstdio>
#include <vector>

#include "query/domain_name.hpp"
#include "text/ascii.hpp"
#include "text/text.hpp"

namespace regscope {
namespace {

// Registries write dates in at most a few dozen bytes: anything longer is
// not one, and bounds the work.
constexpr size_t LONGEST_DATE = 80;
constexpr int EARLIEST_YEAR = 1980;
constexpr int LATEST_YEAR = 2199;
// A two-digit year below this is of the 2000s, from it of the 1900s.
constexpr int TWO_DIGIT_YEAR_PIVOT = 80;

// The forms a date takes once its weekday, time and zone are set aside, as
// a row of pieces:
//   Y  a year of four digits          M  a month of one or two digits
//   y  a year of two digits, 1980 to 2079 (old registrars' "22-Apr-96")
//   D  a day of one or two digits, with an ordinal ("30th") or not
//   N  a month's English name or its abbreviation, in any letter case
//   A  a day or a month, which the order of the answer must settle
//   8  YYYYMMDD in one run of digits
//   -  /  .  that mark, with or without blanks around it
//   (blank) a blank, with or without a comma before it
constexpr std::array<std::string_view, 17> DATE_FORMS = {
    "Y-M-D",  // 2017-09-14, with any time and zone after it
    "Y/M/D",  // 2013/06/01
    "Y.M.D",  // 2002.09.19, 2007. 03. 02.
    "8",      // 19990221
    "D.M.Y",  // 01.10.2002, 29.6.2001
    "D-N-Y",  // 14-Feb-1999, 21-March-2002, 13-MAY-2009
    "D-N-y",  // 22-Apr-96, 07-Jun-04: only with a month's name, which settles the order
    "D N Y",  // 08 Oct 1999, 30th April 2003, 2nd April, 2001
    "D/N/Y",  // 14/Feb/1999
    "D.N.Y",  // 14.Feb.1999
    "N D Y",  // May 17 2002, Tue Dec 12 2000, September  5 2024, April 2, 2001
    "N-D-Y",  // Feb-14-1999
    "Y-N-D",  // 2001-Aug-23
    "Y N D",  // 2001 Aug 23
    "Y/N/D",  // 2001/Aug/23
    "A/A/Y",  // 30/12/2017, 12/30/2017
    "A-A-Y",  // 14-03-2001
};

constexpr std::array<std::string_view, 12> MONTHS = {"jan", "feb", "mar", "apr", "may", "jun",
                                                     "jul", "aug", "sep", "oct", "nov", "dec"};
constexpr std::array<std::string_view, 12> MONTH_NAMES = {
    "january", "february", "march",     "april",   "may",      "june",
    "july",    "august",   "september", "october", "november", "december"};
constexpr std::array<std::string_view, 7> WEEKDAYS = {"mon", "tue", "wed", "thu",
                                                      "fri", "sat", "sun"};
constexpr std::array<std::string_view, 7> WEEKDAY_NAMES = {
    "monday", "tuesday", "wednesday", "thursday", "friday", "saturday", "sunday"};
// Zone names that say how far from UTC the time is.
constexpr std::array<std::string_view, 4> UTC_NAMES = {"utc", "gmt", "ut", "z"};
constexpr std::array<std::string_view, 4> ORDINALS = {"st", "nd", "rd", "th"};

// Phrases by which an answer declares how it orders day and month.
struct OrderHint {
  std::string_view phrase;  // compared in ASCII lower case
  DayMonthOrder order;
};
// French and Spanish labels write "jj" (jour) or "dd" for the day and "aaaa"
// (année, año) for the year.
constexpr std::array<OrderHint, 10> DAY_MONTH_DECLARATIONS = {{
    {"dd/mm/yyyy", DayMonthOrder::DayFirst},
    {"dd-mm-yyyy", DayMonthOrder::DayFirst},
    {"dd.mm.yyyy", DayMonthOrder::DayFirst},
    {"dd/mm/aaaa", DayMonthOrder::DayFirst},
    {"dd-mm-aaaa", DayMonthOrder::DayFirst},
    {"jj/mm/aaaa", DayMonthOrder::DayFirst},
    {"jj-mm-aaaa", DayMonthOrder::DayFirst},
    {"jj.mm.aaaa", DayMonthOrder::DayFirst},
    {"mm/dd/yyyy", DayMonthOrder::MonthFirst},
    {"mm-dd-yyyy", DayMonthOrder::MonthFirst},
}};
// What a note names when it names a date format: "(YYYY-MM-DD)",
// "(JJ/MM/AAAA)".
constexpr std::array<std::string_view, 2> YEAR_MARKS = {"yy", "aaaa"};
// The banners of registries known to write the day first.
constexpr std::array<OrderHint, 1> DAY_MONTH_BANNERS = {{
    {"hong kong internet registration corporation", DayMonthOrder::DayFirst},
}};

// Registries whose answers write "NN/NN/YYYY" or "NN-NN-YYYY" without
// saying which number is the day, by their top-level domain, with where
// the order was read.
struct RegistryOrder {
  std::string_view tld;
  DayMonthOrder order;
  std::string_view source;
};
constexpr std::array<RegistryOrder, 5> REGISTRY_DAY_MONTH_ORDERS = {{
    {"pt", DayMonthOrder::DayFirst,
     "whois.dns.pt answers: Creation Date and Expiration Date as DD/MM/YYYY hh:mm:ss"},
    {"hk", DayMonthOrder::DayFirst,
     "whois.hkirc.hk answers: Domain Name Commencement Date and Expiry Date as DD-MM-YYYY"},
    {"il", DayMonthOrder::DayFirst, "whois.isoc.org.il answers: validity as DD-MM-YYYY"},
    {"im", DayMonthOrder::DayFirst, "whois.nic.im answers: Expiry Date as DD/MM/YYYY hh:mm:ss"},
    {"fr", DayMonthOrder::DayFirst,
     "whois.nic.fr answers before ISO 8601: DD/MM/YYYY, declared in their banner"},
}};

struct Token {
  enum Kind { Number, Word, Mark } kind;
  std::string_view text;
  bool spaced;  // white space before it
  bool used = false;
};

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

std::vector<Token> tokens_of(std::string_view text) {
  std::vector<Token> tokens;
  bool spaced = false;
  for (size_t i = 0; i < text.size();) {
    if (is_blank(text[i])) {
      spaced = true;
      ++i;
      continue;
    }
    size_t end = i + 1;
    Token::Kind kind = Token::Mark;
    if (is_ascii_digit(text[i])) {
      kind = Token::Number;
      while (end < text.size() && is_ascii_digit(text[end])) ++end;
    } else if (is_ascii_letter(text[i])) {
      kind = Token::Word;
      while (end < text.size() && is_ascii_letter(text[end])) ++end;
    }
    tokens.push_back({kind, text.substr(i, end - i), spaced});
    spaced = false;
    i = end;
  }
  return tokens;
}

bool is_word(const Token& token, std::string_view lower) {
  return token.kind == Token::Word && token.text.size() == lower.size() &&
         equals_ignoring_ascii_case(token.text, lower);
}

template <size_t N>
int index_in(const Token& token, const std::array<std::string_view, N>& words) {
  for (size_t i = 0; i < N; ++i) {
    if (is_word(token, words[i])) return static_cast<int>(i);
  }
  return -1;
}

// The month a word names, from 1; 0 when none. "Sept" is September too.
int month_named(const Token& token) {
  if (const int i = index_in(token, MONTHS); i >= 0) return i + 1;
  if (const int i = index_in(token, MONTH_NAMES); i >= 0) return i + 1;
  return is_word(token, "sept") ? 9 : 0;
}

bool is_weekday(const Token& token) {
  return index_in(token, WEEKDAYS) >= 0 || index_in(token, WEEKDAY_NAMES) >= 0 ||
         is_word(token, "tues") || is_word(token, "thur") || is_word(token, "thurs");
}

bool is_mark(const Token& token, char mark) {
  return token.kind == Token::Mark && token.text.size() == 1 && token.text[0] == mark;
}

int number_of(const Token& token) {
  int value = 0;
  for (const char c : token.text) value = value * 10 + (c - '0');
  return value;
}

bool is_number(const Token& token, size_t fewest, size_t most) {
  return token.kind == Token::Number && token.text.size() >= fewest && token.text.size() <= most;
}

// A zone abbreviation of unknown offset ("JST", "CLST", "MSK"): two to
// five capitals that name no month or weekday.
bool is_zone_abbreviation(const Token& token) {
  if (token.kind != Token::Word || token.text.size() < 2 || token.text.size() > 5) return false;
  for (const char c : token.text) {
    if (c < 'A' || c > 'Z') return false;
  }
  return month_named(token) == 0 && !is_weekday(token) && !is_word(token, "am") &&
         !is_word(token, "pm");
}

struct Time {
  int hour = 0;
  int minute = 0;
  int second = 0;
};

struct Reading {
  std::vector<Token> tokens;
  std::optional<Time> time;
  std::optional<int> offset_minutes;  // known zone
  bool unknown_zone = false;
  bool bad_time = false;  // a time that cannot be: "25:00:00"
  size_t time_end = 0;    // the token after the time

  Token* at(size_t i) { return i < tokens.size() ? &tokens[i] : nullptr; }

  // "HH:MM", "HH:MM:SS", with a fraction, "AM"/"PM", a "T" or "at" before
  // it: set aside.
  void take_time() {
    for (size_t i = 0; i + 2 < tokens.size(); ++i) {
      Token& hour = tokens[i];
      if (!is_number(hour, 1, 2) || !is_mark(tokens[i + 1], ':') || tokens[i + 1].spaced ||
          !is_number(tokens[i + 2], 2, 2) || tokens[i + 2].spaced) {
        continue;
      }
      Token* before = i > 0 ? &tokens[i - 1] : nullptr;
      const bool after_t = before && !hour.spaced && is_word(*before, "t") && i > 1 &&
                           tokens[i - 2].kind == Token::Number && !before->spaced;
      if (!hour.spaced && i > 0 && !after_t) continue;
      Time read{number_of(hour), number_of(tokens[i + 2]), 0};
      size_t end = i + 3;
      if (Token* colon = at(end); colon && is_mark(*colon, ':') && !colon->spaced) {
        Token* seconds = at(end + 1);
        if (!seconds || !is_number(*seconds, 2, 2) || seconds->spaced) continue;
        read.second = number_of(*seconds);
        end += 2;
        Token* dot = at(end);
        Token* fraction = at(end + 1);
        if (dot && fraction && (is_mark(*dot, '.') || is_mark(*dot, ',')) && !dot->spaced &&
            fraction->kind == Token::Number && !fraction->spaced) {
          end += 2;
        }
      }
      if (Token* half = at(end); half && (is_word(*half, "am") || is_word(*half, "pm"))) {
        if (read.hour < 1 || read.hour > 12) {
          bad_time = true;
          return;
        }
        read.hour = read.hour % 12 + (is_word(*half, "pm") ? 12 : 0);
        ++end;
      }
      if (read.hour > 23 || read.minute > 59 || read.second > 59) {
        bad_time = true;
        return;
      }
      if (after_t) before->used = true;
      if (before && is_word(*before, "at")) before->used = true;
      for (size_t k = i; k < end; ++k) tokens[k].used = true;
      time = read;
      time_end = end;
      return;
    }
  }

  // "+HH", "+HHMM", "+HH:MM", "-H" from `i` on: the offset in minutes.
  std::optional<int> take_offset(size_t i) {
    Token* sign = at(i);
    Token* hours = at(i + 1);
    if (!sign || !hours || sign->used || !(is_mark(*sign, '+') || is_mark(*sign, '-')) ||
        hours->spaced || hours->kind != Token::Number) {
      return std::nullopt;
    }
    int minutes = 0;
    size_t end = i + 2;
    if (hours->text.size() == 4) {
      minutes = number_of(*hours) / 100 * 60 + number_of(*hours) % 100;
    } else if (hours->text.size() <= 2) {
      minutes = number_of(*hours) * 60;
      Token* colon = at(end);
      Token* rest = at(end + 1);
      if (colon && rest && is_mark(*colon, ':') && !colon->spaced && is_number(*rest, 2, 2) &&
          !rest->spaced) {
        minutes += number_of(*rest);
        end += 2;
      }
    } else {
      return std::nullopt;
    }
    if (minutes > 14 * 60) return std::nullopt;
    for (size_t k = i; k < end; ++k) tokens[k].used = true;
    return is_mark(*sign, '-') ? -minutes : minutes;
  }

  // The zone after the time ("Z", "+02:00") and zone names anywhere
  // ("GMT", "(UTC+8)", "(JST)"): set aside.
  void take_zone() {
    if (time) {
      Token* next = at(time_end);
      if (next && is_word(*next, "z") && !next->spaced) {
        next->used = true;
        offset_minutes = 0;
      } else if (auto offset = take_offset(time_end)) {
        offset_minutes = offset;
      }
    }
    for (size_t i = 0; i < tokens.size(); ++i) {
      Token& token = tokens[i];
      if (token.used) continue;
      const bool named_utc = index_in(token, UTC_NAMES) >= 0 && (i > 0 || tokens.size() == 1);
      if (!named_utc && !is_zone_abbreviation(token)) continue;
      size_t first = i;
      size_t last = i;
      std::optional<int> offset;
      if (named_utc) offset = take_offset(i + 1).value_or(0);
      while (last + 1 < tokens.size() && tokens[last + 1].used) ++last;
      // Parentheses around it go with it.
      if (first > 0 && is_mark(tokens[first - 1], '(') && last + 1 < tokens.size() &&
          is_mark(tokens[last + 1], ')')) {
        --first;
        ++last;
      }
      for (size_t k = first; k <= last; ++k) tokens[k].used = true;
      if (offset && !offset_minutes) {
        offset_minutes = offset;
      } else if (!offset && !offset_minutes) {
        unknown_zone = true;
      }
      i = last;
    }
  }
};

struct DateParts {
  int year = 0;
  int month = 0;
  int day = 0;
  int ambiguous[2] = {0, 0};
  bool is_ambiguous = false;
};

// `form` at the start of `rest`; the date read, or none.
std::optional<DateParts> match_form(std::string_view form, const std::vector<const Token*>& rest,
                                    size_t start) {
  DateParts parts;
  size_t i = start;
  int ambiguous = 0;
  auto next = [&]() -> const Token* { return i < rest.size() ? rest[i] : nullptr; };
  for (const char piece : form) {
    const Token* token = next();
    switch (piece) {
      case 'Y':
        if (!token || !is_number(*token, 4, 4)) return std::nullopt;
        parts.year = number_of(*token);
        ++i;
        break;
      case 'y':
        if (!token || !is_number(*token, 2, 2)) return std::nullopt;
        parts.year = number_of(*token);
        parts.year += parts.year < TWO_DIGIT_YEAR_PIVOT ? 2000 : 1900;
        ++i;
        break;
      case 'M':
        if (!token || !is_number(*token, 1, 2)) return std::nullopt;
        parts.month = number_of(*token);
        ++i;
        break;
      case 'A':
        if (!token || !is_number(*token, 1, 2)) return std::nullopt;
        parts.ambiguous[ambiguous++] = number_of(*token);
        parts.is_ambiguous = true;
        ++i;
        break;
      case 'D':
        if (!token || !is_number(*token, 1, 2)) return std::nullopt;
        parts.day = number_of(*token);
        ++i;
        if (const Token* ordinal = next();
            ordinal && !ordinal->spaced && index_in(*ordinal, ORDINALS) >= 0) {
          ++i;
        }
        break;
      case 'N':
        if (!token || month_named(*token) == 0) return std::nullopt;
        parts.month = month_named(*token);
        ++i;
        break;
      case '8':
        if (!token || !is_number(*token, 8, 8)) return std::nullopt;
        parts.year = number_of(*token) / 10000;
        parts.month = number_of(*token) / 100 % 100;
        parts.day = number_of(*token) % 100;
        ++i;
        break;
      case ' ':
        if (token && is_mark(*token, ',')) {
          ++i;
          token = next();
        }
        if (!token || !token->spaced) return std::nullopt;
        break;
      default:
        if (!token || !is_mark(*token, piece)) return std::nullopt;
        ++i;
        break;
    }
  }
  // What follows the date stands apart from it ("19990221 #142485").
  if (const Token* after = next(); after && !after->spaced && !is_mark(*after, ',')) {
    return std::nullopt;
  }
  return parts;
}

std::optional<std::string> read_date(std::string_view text, DayMonthOrder order) {
  Reading reading;
  reading.tokens = tokens_of(text);
  reading.take_time();
  if (reading.bad_time) return std::nullopt;
  reading.take_zone();
  std::vector<const Token*> rest;
  for (const Token& token : reading.tokens) {
    if (!token.used) rest.push_back(&token);
  }
  size_t start = 0;
  if (!rest.empty() && is_weekday(*rest[0])) {
    start = 1;
    if (rest.size() > 1 && is_mark(*rest[1], ',')) start = 2;
  }
  for (const std::string_view form : DATE_FORMS) {
    auto parts = match_form(form, rest, start);
    if (!parts) continue;
    if (parts->is_ambiguous) {
      const int first = parts->ambiguous[0];
      const int second = parts->ambiguous[1];
      if (first == second || order == DayMonthOrder::DayFirst ||
          (order == DayMonthOrder::Unknown && first > 12 && second <= 12)) {
        parts->day = first;
        parts->month = second;
      } else if (order == DayMonthOrder::MonthFirst ||
                 (order == DayMonthOrder::Unknown && second > 12 && first <= 12)) {
        parts->day = second;
        parts->month = first;
      } else {
        return std::nullopt;
      }
    }
    using namespace std::chrono;
    const year_month_day date{year{parts->year}, month{static_cast<unsigned>(parts->month)},
                              day{static_cast<unsigned>(parts->day)}};
    if (!date.ok() || parts->year < EARLIEST_YEAR || parts->year > LATEST_YEAR) {
      return std::nullopt;
    }
    char iso[32];
    if (reading.time && reading.offset_minutes && !reading.unknown_zone) {
      const auto instant = sys_days{date} + hours{reading.time->hour} +
                           minutes{reading.time->minute - *reading.offset_minutes} +
                           seconds{reading.time->second};
      const auto day_start = floor<days>(instant);
      const year_month_day utc{day_start};
      const hh_mm_ss clock{instant - day_start};
      std::snprintf(
          iso, sizeof iso, "%04d-%02u-%02uT%02d:%02d:%02dZ", int{utc.year()}, unsigned{utc.month()},
          unsigned{utc.day()}, static_cast<int>(clock.hours().count()),
          static_cast<int>(clock.minutes().count()), static_cast<int>(clock.seconds().count()));
    } else {
      std::snprintf(iso, sizeof iso, "%04d-%02d-%02d", parts->year, parts->month, parts->day);
    }
    return std::string(iso);
  }
  return std::nullopt;
}

DayMonthOrder named_order(std::string_view lower) {
  for (const OrderHint& hint : DAY_MONTH_DECLARATIONS) {
    if (contains(lower, hint.phrase)) return hint.order;
  }
  return DayMonthOrder::Unknown;
}

}  // namespace

DayMonthOrder declared_day_month_order(std::string_view answer) {
  // The declaration sits in the banner; the registry's name near it.
  const std::string head = ascii_lower(answer.substr(0, 4096));
  if (const DayMonthOrder order = named_order(head); order != DayMonthOrder::Unknown) {
    return order;
  }
  for (const OrderHint& hint : DAY_MONTH_BANNERS) {
    if (contains(head, hint.phrase)) return hint.order;
  }
  return DayMonthOrder::Unknown;
}

DayMonthOrder day_month_order_named(std::string_view label) {
  return named_order(ascii_lower(label));
}

bool names_date_format(std::string_view note) {
  const std::string lower = ascii_lower(note);
  for (const std::string_view mark : YEAR_MARKS) {
    if (contains(lower, mark)) return true;
  }
  return false;
}

DayMonthOrder day_month_order_shown(std::string_view answer) {
  bool day_first = false;
  bool month_first = false;
  auto digits_at = [&](size_t i) {
    size_t end = i;
    while (end < answer.size() && is_ascii_digit(answer[end])) ++end;
    return end - i;
  };
  for (size_t i = 0; i < answer.size(); ++i) {
    if (!is_ascii_digit(answer[i]) || (i > 0 && is_ascii_digit(answer[i - 1]))) continue;
    const size_t first = digits_at(i);
    const size_t mark = i + first;
    if (first > 2 || mark >= answer.size() || (answer[mark] != '/' && answer[mark] != '-')) {
      i = mark;
      continue;
    }
    const size_t second = digits_at(mark + 1);
    const size_t mark2 = mark + 1 + second;
    if (second == 0 || second > 2 || mark2 >= answer.size() || answer[mark2] != answer[mark] ||
        digits_at(mark2 + 1) != 4) {
      continue;
    }
    const int a = std::stoi(std::string(answer.substr(i, first)));
    const int b = std::stoi(std::string(answer.substr(mark + 1, second)));
    day_first = day_first || (a > 12 && a <= 31 && b <= 12);
    month_first = month_first || (b > 12 && b <= 31 && a <= 12);
    i = mark2 + 4;
  }
  if (day_first == month_first) return DayMonthOrder::Unknown;
  return day_first ? DayMonthOrder::DayFirst : DayMonthOrder::MonthFirst;
}

DayMonthOrder registry_day_month_order(std::string_view domain) {
  const std::string_view tld = top_level_domain(domain);
  for (const RegistryOrder& row : REGISTRY_DAY_MONTH_ORDERS) {
    if (equals_ignoring_ascii_case(tld, row.tld)) return row.order;
  }
  return DayMonthOrder::Unknown;
}

std::optional<std::string> parse_registry_date(std::string_view value, DayMonthOrder order) {
  std::string_view text = trim(value);
  if (text.empty() || text.size() > LONGEST_DATE) return std::nullopt;
  while (!text.empty() && text.back() == '.') text.remove_suffix(1);
  // A quoted value, as YAML-style answers write them.
  if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') &&
      text.back() == text.front()) {
    text = trim(text.substr(1, text.size() - 2));
  }
  if (auto date = read_date(text, order)) return date;
  // A date in parentheses after a word: "Connected (2025/05/31)".
  const size_t open = text.rfind('(');
  if (open != std::string_view::npos && open > 0 && text.back() == ')') {
    return read_date(text.substr(open + 1, text.size() - open - 2), order);
  }
  return std::nullopt;
}

}  // namespace regscope
