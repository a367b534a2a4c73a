#include "settings/NumberText.h"

#include <charconv>
#include <string>

wxString NumberText(double value) {
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 16);
  if (res.ec != std::errc()) return wxString();
  return wxString::FromAscii(buf, res.ptr - buf);
}

wxString StoredNumberText(double value) {
  // std::to_chars with a precision is printf's "%g" without the C library's locale.
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 6);
  if (res.ec != std::errc()) return wxString();
  return wxString::FromAscii(buf, res.ptr - buf);
}

namespace {
bool IsBlank(wxUniChar c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

/// True when `s` is exactly: digits with an optional point (at least one digit), then an
/// optional exponent with an optional sign and at least one digit.
bool IsUnsignedDecimal(const std::string& s) {
  size_t i = 0, digits = 0;
  while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t expDigits = 0;
    while (i < s.size() && IsDigit(s[i])) ++i, ++expDigits;
    if (expDigits == 0) return false;
  }
  return i == s.size();
}
}  // namespace

std::optional<double> ParseNumber(const wxString& text) {
  size_t start = 0;
  while (start < text.length() && IsBlank(text[start])) ++start;
  std::string rest;
  for (size_t i = start; i < text.length(); ++i) {
    const wxUniChar c = text[i];
    if (!c.IsAscii()) return std::nullopt;
    rest += static_cast<char>(c.GetValue());
  }
  bool negative = false;
  if (!rest.empty() && (rest[0] == '+' || rest[0] == '-')) {
    negative = rest[0] == '-';
    rest.erase(0, 1);
  }
  if (!IsUnsignedDecimal(rest)) return std::nullopt;
  double value = 0;
  const auto res =
      std::from_chars(rest.data(), rest.data() + rest.size(), value, std::chars_format::general);
  // A number too large or too small for a double is refused like any other bad text; the
  // caller's fallback (0) is what an underflow would give anyway.
  if (res.ec != std::errc() || res.ptr != rest.data() + rest.size()) return std::nullopt;
  return negative ? -value : value;
}
