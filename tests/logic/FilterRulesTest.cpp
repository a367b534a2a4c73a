/*
 * Checks, table by table, the four rules that filter rows by number. A path yields a
 * five-character field, the field an integer, a double an increment, and KeepsRow decides from an
 * integer and an increment. Each test calls one function directly with its own inputs, so no test
 * depends on another's result.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cwchar>
#include <limits>

#include "filelist/FilterRules.h"

namespace {
// A path needs at least nine characters to have a field: "123456789" gives "12345", while eight
// characters give an empty string.
TEST(FilterRules, NumberFieldIsTheFiveCharactersBeforeTheLastFour) {
  const struct {
    const wchar_t* path;
    const wchar_t* field;
  } cases[] = {
      {L"/seq/frame00016.jpg", L"00016"},
      {L"frame00016.jpg", L"00016"},
      {L"123456789", L"12345"},
      {L"12345678", L""},
      {L"", L""},
      {L"/d/shot-0012.eps", L"-0012"},
      {L"/d/abcdefgh.eps", L"defgh"},
      {L"/d/a12.tiff", L"/a12."},  // the last four characters, not the extension
      {L"/写真/連番００１２.jpg", L"番００１２"},
      {L"/d/x\U00100041\U001000FFyz.eps", L"x\U00100041\U001000FFyz"},  // odd bytes: one each
  };
  for (const auto& c : cases) {
    // Where strings are UTF-16 (Windows) a character beyond U+FFFF counts as two, and odd
    // bytes never occur in names there (they are UTF-16, not bytes): such cases are left out.
    const wchar_t* end = c.path + std::wcslen(c.path);
    if (std::any_of(c.path, end, [](wchar_t ch) { return ch >= 0xD800 && ch <= 0xDFFF; })) continue;
    EXPECT_EQ(NumberFieldOf(c.path), wxString(c.field)) << wxString(c.path).utf8_str();
  }
}

// Leading blanks and one sign are accepted, but a blank or second sign after that ends the number
// at 0. Full-width digits do not count. Too many digits saturate, symmetrically: the lowest result
// expected here is -LONG_MAX, not LONG_MIN.
TEST(FilterRules, LeadingIntegerReadsDigitsUpToTheFirstOtherCharacter) {
  const struct {
    const wchar_t* field;
    long number;
  } cases[] = {
      {L"00016", 16},
      {L"00000", 0},
      {L"-0012", -12},
      {L"+0012", 12},
      {L" 12ab", 12},
      {L"12ab3", 12},
      {L"abcde", 0},
      {L"", 0},
      {L"-", 0},
      {L"- 12", 0},
      {L"+-1", 0},
      {L"1-2", 1},
      {L"\t-7x", -7},
      {L"１２", 0},
      {L"99999", 99999},
      {L"99999999999999999999999999", LONG_MAX},
      {L"-99999999999999999999999999", -LONG_MAX},
  };
  for (const auto& c : cases)
    EXPECT_EQ(LeadingInteger(c.field), c.number) << wxString(c.field).utf8_str();
}

TEST(FilterRules, IncrementTruncatesTowardZeroAndRefusesWhatCannotBeUsed) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    double value;
    std::optional<int> increment;
  } cases[] = {
      {8, 8},
      {2.9, 2},
      {-3.7, -3},
      {1, 1},
      {-1, -1},
      {0, std::nullopt},
      {0.5, std::nullopt},
      {-0.999, std::nullopt},
      {1e10, std::nullopt},
      {2147483647.0, INT_MAX},
      {2147483647.9, INT_MAX},
      {2147483648.0, std::nullopt},
      {-2147483648.0, INT_MIN},
      {-2147483648.5, INT_MIN},
      {-2147483649.0, std::nullopt},
      {inf, std::nullopt},
      {-inf, std::nullopt},
      {std::nan(""), std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(IncrementFrom(c.value), c.increment) << c.value;
}

// The sign of the increment does not matter, and 0 keeps the row, since a remainder by zero is
// undefined. LONG_MIN with -1 is listed because its quotient overflows, which makes a plain %
// undefined too.
TEST(FilterRules, RowStaysWhenItsNumberIsAMultipleOfTheIncrement) {
  const struct {
    long number;
    int increment;
    bool keep;
  } cases[] = {
      {0, 8, true},
      {8, 8, true},
      {16, 8, true},
      {7, 8, false},
      {9, 8, false},
      {16, -8, true},
      {9, -8, false},
      {-16, 8, true},
      {-9, 8, false},
      {5, 1, true},
      {5, -1, true},
      {LONG_MIN, -1, true},
      {LONG_MIN, INT_MIN, true},
      {INT_MIN, INT_MIN, true},
      {INT_MAX, INT_MIN, false},
      {12345, 0, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(KeepsRow(c.number, c.increment), c.keep) << c.number << " % " << c.increment;
}
}  // namespace
