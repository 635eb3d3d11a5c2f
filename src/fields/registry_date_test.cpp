/*
 * Checks both date functions against literal inputs. The first test passes no order, so the
 * default Unknown applies, and a value gives a date only if it settles day and month by itself.
 * The second passes an order and shows that it decides an ambiguous date but cannot rescue one
 * that contradicts it. The third covers how that order is read from an answer.
 */
#include "fields/registry_date.hpp"

#include <gtest/gtest.h>

namespace regscope {
namespace {

TEST(ParseRegistryDate, FormsRegistriesWrite) {
  struct Case {
    const char* value;
    const char* iso;  // nullptr: no date
  };
  // An offset is taken off to reach UTC, which can move the date: midnight on 4 December at +02 is
  // 22:00 on 3 December. The rows with "CST" and "(JST)" name a zone and still expect the date
  // alone, unlike "UTC".
  const Case cases[] = {
      // ICANN's labels: a time and a zone, so the time in UTC.
      {"2017-09-14T04:00:00Z", "2017-09-14T04:00:00Z"},
      {"2011-08-24T22:57:58.0Z", "2011-08-24T22:57:58Z"},
      {"2019-09-09T15:39:04.000Z", "2019-09-09T15:39:04Z"},
      {"1997-09-15T07:00:00+0000", "1997-09-15T07:00:00Z"},
      {"2018-02-21T10:45:07-0800", "2018-02-21T18:45:07Z"},
      {"2018-03-12T21:44:25+01:00", "2018-03-12T20:44:25Z"},
      {"2002-12-04 00:00:00+02", "2002-12-03T22:00:00Z"},
      {"2010-07-04 02:24:30 +03:00", "2010-07-03T23:24:30Z"},
      {"2020-01-02 03:04:05 UTC", "2020-01-02T03:04:05Z"},
      // A time without a zone keeps the date as written.
      {"1999-12-10 00:00:00", "1999-12-10"},
      {"2018-03-17 12:48:36 CST", "2018-03-17"},
      {"2013/06/01 01:05:07 (JST)", "2013-06-01"},
      {"2005/05/30", "2005-05-30"},
      {"14-Feb-1999", "1999-02-14"},
      {"2001-Aug-23.", "2001-08-23"},
      {"May 17 2002", "2002-05-17"},
      {"Tue Dec 12 2000", "2000-12-12"},
      {"01.10.2002 18:42:00", "2002-10-01"},
      {"29.6.2001 09:25:00", "2001-06-29"},
      {"2002.09.19 13:00:00", "2002-09-19"},
      {"2007. 03. 02.", "2007-03-02"},
      {"19990221 #142485", "1999-02-21"},
      {"20170203 13:35:05", "2017-02-03"},
      {"2018-11-09 (YYYY-MM-DD)", "2018-11-09"},
      {"  2014-05-31  ", "2014-05-31"},
      // Day and month told apart by their values.
      {"30/12/2017", "2017-12-30"},
      {"12/30/2017", "2017-12-30"},
      {"05/05/2017", "2017-05-05"},
      // Not dates, or not safely.
      {"03/04/2005", nullptr},
      {"07-03-1998", nullptr},
      {"2017-02-30", nullptr},
      {"2017-13-01", nullptr},
      {"0000-00-00", nullptr},
      {"1901-01-01", nullptr},
      {"", nullptr},
      {"before 1995", nullptr},
      {"ns1.example.com", nullptr},
      {"12345", nullptr},
  };
  for (const auto& c : cases) {
    const auto date = parse_registry_date(c.value);
    // The null test comes first because building a std::string from a null pointer is undefined.
    // Streaming the value makes a failing row name itself.
    if (c.iso) {
      EXPECT_EQ(date, std::optional<std::string>(c.iso)) << c.value;
    } else {
      EXPECT_EQ(date, std::nullopt) << c.value;
    }
  }
}

TEST(ParseRegistryDate, DeclaredOrderSettlesAmbiguousDates) {
  EXPECT_EQ(parse_registry_date("03/04/2005", DayMonthOrder::DayFirst), "2005-04-03");
  EXPECT_EQ(parse_registry_date("03/04/2005", DayMonthOrder::MonthFirst), "2005-03-04");
  // The table above expects nothing for this same value when no order is given.
  EXPECT_EQ(parse_registry_date("07-03-1998", DayMonthOrder::DayFirst), "1998-03-07");
  // A declared order does not make an impossible date possible.
  EXPECT_EQ(parse_registry_date("30/12/2017", DayMonthOrder::MonthFirst), std::nullopt);
}

TEST(DeclaredDayMonthOrder, FromTheBannerOrTheRegistry) {
  // The order has to be found inside a longer line, here behind a comment mark and other words.
  EXPECT_EQ(declared_day_month_order("%% complete date format : DD/MM/YYYY\n"),
            DayMonthOrder::DayFirst);
  EXPECT_EQ(declared_day_month_order("Dates are MM/DD/YYYY\n"), DayMonthOrder::MonthFirst);
  EXPECT_EQ(declared_day_month_order(" Hong Kong Internet Registration Corporation Ltd.\n"),
            DayMonthOrder::DayFirst);
  EXPECT_EQ(declared_day_month_order("Domain Name: EXAMPLE.COM\n"), DayMonthOrder::Unknown);
}

}  // namespace
}  // namespace regscope
