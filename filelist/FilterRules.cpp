#include "filelist/FilterRules.h"

#include <cmath>
#include <cstdint>
#include <limits>

wxString NumberFieldOf(const wxString& path) {
  const size_t length = path.length();
  if (length < 9) return wxString();
  return path.substr(length - 9, 5);
}

long LeadingInteger(const wxString& field) {
  size_t i = 0;
  while (i < field.length() && (field[i] == ' ' || field[i] == '\t' || field[i] == '\n' ||
                                field[i] == '\v' || field[i] == '\f' || field[i] == '\r'))
    ++i;
  bool negative = false;
  if (i < field.length() && (field[i] == '+' || field[i] == '-')) {
    negative = field[i] == '-';
    ++i;
  }
  // Digits beyond the range of a long clamp it, as strtol does; nothing overflows.
  const long limit = std::numeric_limits<long>::max();
  long value = 0;
  for (; i < field.length() && field[i] >= '0' && field[i] <= '9'; ++i) {
    const long digit = static_cast<long>(field[i].GetValue() - '0');
    value = value > (limit - digit) / 10 ? limit : value * 10 + digit;
  }
  return negative ? -value : value;
}

std::optional<int> IncrementFrom(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  const double whole = std::trunc(value);
  if (whole == 0 || whole < INT32_MIN || whole > INT32_MAX) return std::nullopt;
  return static_cast<int>(whole);
}

bool KeepsRow(long number, int increment) {
  if (increment == 0) return true;
  // Whether one divides the other depends on their sizes only; taking them unsigned keeps
  // the extreme values (the smallest long over -1) from overflowing.
  const auto magnitude = [](int64_t v) {
    return v < 0 ? uint64_t{0} - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
  };
  return magnitude(number) % magnitude(increment) == 0;
}
