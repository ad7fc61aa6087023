/*
 * Pins down a point in time held as a double of seconds since the Unix epoch: its UTC text, the
 * clock behind now() and its comparison by value. Text is cut down to whole seconds, and a value
 * that has no date gives empty text.
 */
#include "QorIssueUi/Qor/DateTime/DateTime.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <vector>

namespace qor::datetime {
namespace {

TEST(DateTimeTest, FormatsWholeSecondsAsIso8601Utc) {
  struct Case {
    double seconds;
    char const* text;
  };
  // Cutting means rounding down, not towards zero: -0.5 belongs to second -1 and reads 23:59:59 of
  // the day before, where dropping the fraction would give 00:00:00 of 1970-01-01.
  std::vector<Case> const cases{
      {0.0, "1970-01-01T00:00:00Z"},
      {1e9, "2001-09-09T01:46:40Z"},
      {86399.999, "1970-01-01T23:59:59Z"},    // fractions are cut, never rounded up
      {951782400.0, "2000-02-29T00:00:00Z"},  // a 400-year leap day
      {1709164800.0, "2024-02-29T00:00:00Z"},
      {4107456000.0 + 86399.0, "2100-02-28T23:59:59Z"},  // 2100 is no leap year
      {4107542400.0, "2100-03-01T00:00:00Z"},
      {253402300799.0, "9999-12-31T23:59:59Z"},
      // Before the epoch the second still counts towards the past.
      {-0.5, "1969-12-31T23:59:59Z"},
      {-1.0, "1969-12-31T23:59:59Z"},
      {-86400.0, "1969-12-31T00:00:00Z"},
      {-31536000.0, "1969-01-01T00:00:00Z"},
      {-2203891201.0, "1900-02-28T23:59:59Z"},
      {-2203891200.0, "1900-03-01T00:00:00Z"},
      {-62135596800.0, "0001-01-01T00:00:00Z"},
      {-62167219200.0, "0000-01-01T00:00:00Z"},
      // Outside four-digit years the expanded form with a sign keeps the text unambiguous.
      {-62167219201.0, "-0001-12-31T23:59:59Z"},
      {253402300800.0, "+10000-01-01T00:00:00Z"},
  };
  for (Case const& c : cases) {
    EXPECT_EQ(DateTime(c.seconds).toIso8601Utc(), c.text) << c.seconds;
  }
}

TEST(DateTimeTest, ValuesWithoutADateGiveEmptyText) {
  // 1e300 and the limits of double are finite, yet far beyond a 64-bit count of seconds.
  for (double const seconds :
       {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(), 1e300, -1e300, std::numeric_limits<double>::max(),
        std::numeric_limits<double>::lowest()}) {
    EXPECT_EQ(DateTime(seconds).toIso8601Utc(), "") << seconds;
  }
  // The largest formattable magnitudes still give a date.
  EXPECT_FALSE(DateTime(9.0e15).toIso8601Utc().empty());
  // 9.0e15 lies just below 2^53, about 9.007e15, up to which a double holds every whole second
  // exactly.
  EXPECT_FALSE(DateTime(-9.0e15).toIso8601Utc().empty());
}

TEST(DateTimeTest, NowIsTheSystemClockInSecondsSinceTheEpoch) {
  auto const seconds = [](std::chrono::system_clock::time_point point) {
    return std::chrono::duration<double>(point.time_since_epoch()).count();
  };
  // Two clock readings enclose the call, as no fixed value could be expected. Equality is allowed
  // because the clock may not advance in between.
  double const before = seconds(std::chrono::system_clock::now());
  DateTime const now = DateTime::now();
  double const after = seconds(std::chrono::system_clock::now());
  EXPECT_LE(before, now.value());
  EXPECT_LE(now.value(), after);
}

TEST(DateTimeTest, ComparesByValue) {
  EXPECT_EQ(DateTime(5.25), DateTime(5.25));
  EXPECT_LT(DateTime(5.25), DateTime(5.5));
  EXPECT_GT(DateTime(0.0), DateTime(-1.0));
  EXPECT_EQ(DateTime().value(), 0.0);
}

}  // namespace
}  // namespace qor::datetime
