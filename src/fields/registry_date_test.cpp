#include "fields/registry_date.hpp"

#include <gtest/gtest.h>

namespace regscope {
namespace {

TEST(ParseRegistryDate, FormsRegistriesWrite) {
  struct Case {
    const char* value;
    const char* iso;  // nullptr: no date
  };
  const Case cases[] = {
      // ICANN's labels: a time and a zone, so the time in UTC.
      {"2017-09-14T04:00:00Z", "2017-09-14T04:00:00Z"},
      {"2011-08-24T22:57:58.0Z", "2011-08-24T22:57:58Z"},
      {"2019-09-09T15:39:04.123456Z", "2019-09-09T15:39:04Z"},
      {"1997-09-15T07:00:00+0000", "1997-09-15T07:00:00Z"},
      {"2018-02-21T10:45:07-0800", "2018-02-21T18:45:07Z"},
      {"2018-03-12T21:44:25+01:00", "2018-03-12T20:44:25Z"},
      {"2018-03-12T21:44:25.123+01:00", "2018-03-12T20:44:25Z"},
      {"2002-12-04 00:00:00+02", "2002-12-03T22:00:00Z"},
      {"2010-07-04 02:24:30 +03:00", "2010-07-03T23:24:30Z"},
      {"2020-01-02 03:04:05 UTC", "2020-01-02T03:04:05Z"},
      {"2020-01-02 03:04:05.5 GMT", "2020-01-02T03:04:05Z"},
      // Offsets in words and parentheses.
      {"2025-11-09 00:00:00 (UTC+8)", "2025-11-08T16:00:00Z"},
      {"1999-06-07 05:59:54 (GMT+0:00)", "1999-06-07T05:59:54Z"},
      {"2004-01-01 12:00:00 GMT+1", "2004-01-01T11:00:00Z"},
      // ctime, with a weekday and a zone name between the time and the year.
      {"Mon Apr 26 07:50:40 GMT 2010", "2010-04-26T07:50:40Z"},
      {"Wed Mar 10 12:12:12 2004", "2004-03-10"},
      // A time without a zone, or with a zone of unknown offset, keeps the
      // date as written.
      {"1999-12-10 00:00:00", "1999-12-10"},
      {"2018-03-17 12:48:36 CST", "2018-03-17"},
      {"2002-10-22 17:48:23 CLST", "2002-10-22"},
      {"2013/06/01 01:05:07 (JST)", "2013-06-01"},
      {"2003-09-29 (UTC+8)", "2003-09-29"},
      {"2003-09-29(UTC+8)", "2003-09-29"},
      {"5/30/2017 1:46:00 PM", "2017-05-30"},
      // Month names, abbreviated or full, in any case, with hyphens.
      {"14-Feb-1999", "1999-02-14"},
      {"14-FEB-1999", "1999-02-14"},
      {"21-March-2002", "2002-03-21"},
      {"13-MAY-2009", "2009-05-13"},
      {"06-oct-2006", "2006-10-06"},
      {"2001-Aug-23.", "2001-08-23"},
      {"08 Oct 1999", "1999-10-08"},
      {"May 17 2002", "2002-05-17"},
      {"September  5 2024", "2024-09-05"},
      {"Tue Dec 12 2000", "2000-12-12"},
      {"Tue, 12 Dec 2000", "2000-12-12"},
      // Ordinals and commas.
      {"30th April 2003", "2003-04-30"},
      {"2nd April, 2001", "2001-04-02"},
      {"April 2, 2001", "2001-04-02"},
      {"30th April 2003 at 00:00:00.000", "2003-04-30"},
      // Numbers with dots, slashes, blanks, or none.
      {"01.10.2002 18:42:00", "2002-10-01"},
      {"29.6.2001 09:25:00", "2001-06-29"},
      {"2002.09.19 13:00:00", "2002-09-19"},
      {"2007. 03. 02.", "2007-03-02"},
      {"2005/05/30", "2005-05-30"},
      {"19990221 #142485", "1999-02-21"},
      {"20170203 13:35:05", "2017-02-03"},
      {"2018-11-09 (YYYY-MM-DD)", "2018-11-09"},
      {"  2014-05-31  ", "2014-05-31"},
      // Quoted, as YAML-style answers write it; in parentheses after a
      // word, as JPRS writes the end of a connection.
      {"\"2010-01-01\"", "2010-01-01"},
      {"'2010-01-01'", "2010-01-01"},
      {"Connected (2025/05/31)", "2025-05-31"},
      // Day and month told apart by their values: a number above 12 can
      // only be the day.
      {"30/12/2017", "2017-12-30"},
      {"12/30/2017", "2017-12-30"},
      {"30/5/2017", "2017-05-30"},
      {"5/30/2017", "2017-05-30"},
      {"14-03-2001", "2001-03-14"},
      // The same number twice reads the same either way.
      {"05/05/2017", "2017-05-05"},
      // Not dates, or not safely: both numbers could be the month.
      {"03/04/2005", nullptr},
      {"07-03-1998", nullptr},
      // Impossible or out of range.
      {"2017-02-30", nullptr},
      {"2017-13-01", nullptr},
      {"2017-01-01 25:00:00", nullptr},
      {"0000-00-00", nullptr},
      {"1901-01-01", nullptr},
      {"2300-01-01", nullptr},
      // Not dates at all.
      {"", nullptr},
      {"before 1995", nullptr},
      {"before Aug-1996", nullptr},
      {"ns1.example.com", nullptr},
      {"12345", nullptr},
      {"2017-09-14x", nullptr},
      {"Registry fee due on 30th April each year", nullptr},
  };
  for (const auto& c : cases) {
    const auto date = parse_registry_date(c.value);
    if (c.iso) {
      EXPECT_EQ(date, std::optional<std::string>(c.iso)) << c.value;
    } else {
      EXPECT_EQ(date, std::nullopt) << c.value;
    }
  }
}

TEST(ParseRegistryDate, AKnownOrderSettlesAmbiguousDates) {
  EXPECT_EQ(parse_registry_date("03/04/2005", DayMonthOrder::DayFirst), "2005-04-03");
  EXPECT_EQ(parse_registry_date("03/04/2005", DayMonthOrder::MonthFirst), "2005-03-04");
  EXPECT_EQ(parse_registry_date("07-03-1998", DayMonthOrder::DayFirst), "1998-03-07");
  EXPECT_EQ(parse_registry_date("09/11/2002 00:00:00", DayMonthOrder::DayFirst), "2002-11-09");
  // A known order does not make an impossible date possible.
  EXPECT_EQ(parse_registry_date("30/12/2017", DayMonthOrder::MonthFirst), std::nullopt);
  // Dotted dates are written day first everywhere.
  EXPECT_EQ(parse_registry_date("03.04.2005", DayMonthOrder::MonthFirst), "2005-04-03");
}

TEST(DayMonthOrder, WhatSettlesAnAmbiguousDate) {
  struct Case {
    const char* reason;
    DayMonthOrder found;
    DayMonthOrder expected;
  };
  const Case cases[] = {
      {"the banner declares it", declared_day_month_order("%% complete date format : DD/MM/YYYY\n"),
       DayMonthOrder::DayFirst},
      {"the banner declares the other order", declared_day_month_order("Dates are MM/DD/YYYY\n"),
       DayMonthOrder::MonthFirst},
      {"the banner names a registry that writes the day first",
       declared_day_month_order(" Hong Kong Internet Registration Corporation Ltd.\n"),
       DayMonthOrder::DayFirst},
      {"a banner that says nothing", declared_day_month_order("Domain Name: EXAMPLE.COM\n"),
       DayMonthOrder::Unknown},
      {"the label names the format", day_month_order_named("dd/mm/yyyy"), DayMonthOrder::DayFirst},
      {"the label names the other format", day_month_order_named("MM-DD-YYYY"),
       DayMonthOrder::MonthFirst},
      {"a label that names none", day_month_order_named("domain servers"), DayMonthOrder::Unknown},
      {"another date of the answer has a day above 12",
       day_month_order_shown("Created: 03/04/2005\nChanged: 25/12/2024\n"),
       DayMonthOrder::DayFirst},
      {"another date has its day second",
       day_month_order_shown("Created: 03-04-2005\nChanged: 12-25-2024\n"),
       DayMonthOrder::MonthFirst},
      {"dates that contradict each other",
       day_month_order_shown("Created: 25/12/2005\nChanged: 12/25/2024\n"), DayMonthOrder::Unknown},
      {"no date above 12", day_month_order_shown("Created: 03/04/2005\n"), DayMonthOrder::Unknown},
      {"ISO dates show nothing", day_month_order_shown("Created: 2005-12-25\nA 1/2/3 note\n"),
       DayMonthOrder::Unknown},
      {"the registry's convention", registry_day_month_order("example.pt"),
       DayMonthOrder::DayFirst},
      {"the registry's convention, a final dot and capitals",
       registry_day_month_order("EXAMPLE.COM.HK."), DayMonthOrder::DayFirst},
      {"a registry the table does not know", registry_day_month_order("example.com"),
       DayMonthOrder::Unknown},
  };
  for (const auto& c : cases) EXPECT_EQ(c.found, c.expected) << c.reason;
}

}  // namespace
}  // namespace regscope
