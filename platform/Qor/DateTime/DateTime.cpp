#include "QorIssueUi/Qor/DateTime/DateTime.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace qor::datetime {

namespace {

// Beyond about 2^53 seconds (some 285 million years) a double no longer holds whole seconds;
// the limit also keeps every integer step below far from overflow.
constexpr double kLargestFormattableSeconds = 9.0e15;

struct CivilDate {
  std::int64_t year;
  unsigned month;  // 1..12
  unsigned day;    // 1..31
};

// Proleptic Gregorian date of a day count relative to 1970-01-01 (negative before it). Works on
// 400-year eras so that it is exact for any count in range, before and after the epoch.
CivilDate civilFromDays(std::int64_t days) {
  days += 719468;  // shift the epoch to 0000-03-01, so leap days fall at the end of a year
  std::int64_t const era = (days >= 0 ? days : days - 146096) / 146097;
  auto const dayOfEra = static_cast<std::uint64_t>(days - era * 146097);  // [0, 146096]
  std::uint64_t const yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;                   // [0, 399]
  std::uint64_t const dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);  // [0, 365]
  std::uint64_t const monthFromMarch = (5 * dayOfYear + 2) / 153;                                  // [0, 11]
  auto const day = static_cast<unsigned>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
  auto const month = static_cast<unsigned>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
  std::int64_t const year = static_cast<std::int64_t>(yearOfEra) + era * 400 + (month <= 2 ? 1 : 0);
  return {year, month, day};
}

}  // namespace

DateTime DateTime::now() {
  auto const sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
  return DateTime(std::chrono::duration<double>(sinceEpoch).count());
}

std::string DateTime::toIso8601Utc() const {
  if (!std::isfinite(m_value) || std::fabs(m_value) > kLargestFormattableSeconds) {
    return {};
  }
  // Whole seconds, rounded towards the past, so -0.5 is one second before the epoch.
  auto const seconds = static_cast<std::int64_t>(std::floor(m_value));
  std::int64_t days = seconds / 86400;
  std::int64_t secondOfDay = seconds % 86400;
  if (secondOfDay < 0) {
    secondOfDay += 86400;
    --days;
  }
  CivilDate const date = civilFromDays(days);
  auto const hour = static_cast<unsigned>(secondOfDay / 3600);
  auto const minute = static_cast<unsigned>(secondOfDay / 60 % 60);
  auto const second = static_cast<unsigned>(secondOfDay % 60);

  // The usual years by hand: a list formats a time stamp for every row it shows, and the
  // formatted printing was most of that.
  if (date.year >= 0 && date.year <= 9999) {
    char text[] = "0000-00-00T00:00:00Z";
    auto const put = [&text](std::size_t at, unsigned value, std::size_t digits) {
      for (std::size_t i = digits; i > 0; --i) {
        text[at + i - 1] = static_cast<char>('0' + value % 10);
        value /= 10;
      }
    };
    put(0, static_cast<unsigned>(date.year), 4);
    put(5, static_cast<unsigned>(date.month), 2);
    put(8, static_cast<unsigned>(date.day), 2);
    put(11, hour, 2);
    put(14, minute, 2);
    put(17, second, 2);
    return std::string(text, sizeof text - 1);
  }
  // Years outside 0000..9999 use the expanded form of ISO 8601 with an explicit sign.
  char yearText[24];
  if (date.year >= 0 && date.year <= 9999) {
    std::snprintf(yearText, sizeof yearText, "%04lld", static_cast<long long>(date.year));
  } else {
    std::snprintf(yearText, sizeof yearText, "%+05lld", static_cast<long long>(date.year));
  }
  char text[64];
  int const length = std::snprintf(text, sizeof text, "%s-%02u-%02uT%02u:%02u:%02uZ", yearText, date.month,
                                   date.day, hour, minute, second);
  return std::string(text, static_cast<std::size_t>(length));
}

}  // namespace qor::datetime
