#pragma once

#include <compare>
#include <string>

namespace qor::datetime {

// A time stamp held as one floating-point value: seconds since 1970-01-01T00:00:00 UTC.
// Compared by that value.
class DateTime {
public:
  constexpr DateTime() = default;
  constexpr explicit DateTime(double secondsSinceEpoch) : m_value(secondsSinceEpoch) {}

  [[nodiscard]] static DateTime now();
  [[nodiscard]] constexpr double value() const { return m_value; }

  // "2026-12-22T16:11:55Z" (whole seconds rounded down, UTC, proleptic Gregorian). Years outside
  // 0000..9999 take a sign ("-0001-...", "+10000-..."); an infinite, NaN or absurdly large value
  // (beyond about 2^53 seconds) yields an empty text.
  [[nodiscard]] std::string toIso8601Utc() const;

  friend constexpr bool operator==(DateTime const&, DateTime const&) = default;
  friend constexpr std::partial_ordering operator<=>(DateTime const&, DateTime const&) = default;

private:
  double m_value = 0.0;
};

}  // namespace qor::datetime
