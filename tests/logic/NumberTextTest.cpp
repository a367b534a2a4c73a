/*
 * Checks number text in both directions with tables of inputs and expected results. NumberText
 * writes a double with up to sixteen significant digits, ParseNumber reads text into an optional
 * that is empty when the text is refused, and StoredNumberText writes a six-digit form. One test
 * joins two of them and bounds the rounding error of the trip. The last one switches the C
 * library's locale for the whole process and puts the earlier one back at its end.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>
#include <vector>

#include "settings/NumberText.h"
#include "support/Platform.h"

namespace {
TEST(NumberText, SixteenSignificantDigitsInGeneralNotation) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {8, "8"},
      {0, "0"},
      {-8, "-8"},
      {1.0 / 3, "0.3333333333333333"},
      {2.0 / 3, "0.6666666666666666"},
      {0.5, "0.5"},
      {1e3, "1000"},
      {0.0001, "0.0001"},
      {0.00001, "1e-05"},
      {1e15, "1000000000000000"},
      {1e16, "1e+16"},
      {123456789.125, "123456789.125"},
      {0.1 + 0.2, "0.3"},
      {1234567890123456789.0, "1.234567890123457e+18"},
      {-2.5e-7, "-2.5e-07"},
  };
  // Trailing zeros go: 0.1 + 0.2 is 0.30000000000000004, which sixteen digits round to
  // 0.3000000000000000, so the text is "0.3". The exponent form starts at 1e16 and below 0.0001.
  for (const auto& c : cases) EXPECT_EQ(NumberText(c.value), wxString(c.text)) << c.text;
}

TEST(NumberText, ParsesExactlyOneDecimalNumber) {
  const struct {
    const wchar_t* text;
    std::optional<double> value;
  } cases[] = {
      {L"8", 8.0},
      {L"  8", 8.0},
      {L"\t\n 8", 8.0},
      {L"-8", -8.0},
      {L"+8", 8.0},
      {L"1e3", 1000.0},
      {L"1E+3", 1000.0},
      {L"2.5e-1", 0.25},
      {L".5", 0.5},
      {L"5.", 5.0},
      {L"-0.75", -0.75},
      {L"0.3333333333333333", 1.0 / 3},
      {L"007", 7.0},
      {L"", std::nullopt},
      {L"   ", std::nullopt},
      {L"8 ", std::nullopt},
      {L"8\t", std::nullopt},
      {L"8abc", std::nullopt},
      {L"abc", std::nullopt},
      {L"inf", std::nullopt},
      {L"-inf", std::nullopt},
      {L"infinity", std::nullopt},
      {L"nan", std::nullopt},
      {L"NAN", std::nullopt},
      {L"0x10", std::nullopt},
      {L"0x1p3", std::nullopt},
      {L".", std::nullopt},
      {L"-", std::nullopt},
      {L"+-8", std::nullopt},
      {L"--8", std::nullopt},
      {L"- 8", std::nullopt},
      {L"1e", std::nullopt},
      {L"1e+", std::nullopt},
      {L"e3", std::nullopt},
      {L"1.2.3", std::nullopt},
      {L"1,5", std::nullopt},
      {L"1e400", std::nullopt},
      {L"８", std::nullopt},       // full-width digit
      {L"\u30008", std::nullopt},  // ideographic space before the digit
  };
  // Blanks are taken before the number but not after it, and 1e400, too large for a double, gives
  // nullopt and not infinity. Values are compared exactly, so 0.3333333333333333 must read as the
  // very double 1.0 / 3.
  for (const auto& c : cases) {
    const std::optional<double> got = ParseNumber(c.text);
    EXPECT_EQ(got, c.value) << wxString(c.text).utf8_str();
  }
}

TEST(NumberText, ShownTextReadsBackAsTheSameNumber) {
  for (double v :
       {8.0, 1.0 / 3, -1.0 / 7, 1e-300, 6.02214076e23, 0.1, 4503599627370497.0, -123456.789e-12}) {
    const std::optional<double> back = ParseNumber(NumberText(v));
    // An empty result ends the test here, before *back is read below.
    ASSERT_TRUE(back.has_value()) << NumberText(v).utf8_str();
    // Sixteen digits do not always hold the last bits: the error stays below half a unit
    // of the sixteenth digit.
    EXPECT_NEAR(*back, v, std::fabs(v) * 5e-16) << NumberText(v).utf8_str();
  }
}

TEST(NumberText, StoredTextIsTheCFormatOfPercentG) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {8, "8"},
      {-8, "-8"},
      {2.5, "2.5"},
      {0.1234567890123, "0.123457"},
      {1234567, "1.23457e+06"},
      {123456, "123456"},
      {0.0001, "0.0001"},
      {0.00001, "1e-05"},
      {-0.125, "-0.125"},
  };
  // The same text whatever locale the C library is in: "%g" itself gives "2,5" in German.
  const std::string before = std::setlocale(LC_ALL, nullptr);
  // Windows names its locales by language and country and has no C.UTF-8.
  const std::vector<const char*> locales =
      kOnWindows ? std::vector<const char*>{"C", "German_Germany.1252", "Japanese_Japan.932"}
                 : std::vector<const char*>{"C", "C.UTF-8", "de_DE.UTF-8", "ja_JP.UTF-8"};
  for (const char* locale : locales) {
    // A locale that is not installed fails the test, so a gap in the setup shows, but the
    // remaining locales are still tried.
    if (!std::setlocale(LC_ALL, locale)) {
      ADD_FAILURE() << locale << " is not installed (scripts/deps generates it)";
      continue;
    }
    for (const auto& c : cases) {
      // 1234567 is stored as 1.23457e+06 and reads back as 1234570, 3 away where the check below
      // allows about 6.2. Refused text becomes NAN there, which fails the comparison too.
      EXPECT_EQ(StoredNumberText(c.value), wxString(c.text)) << locale << " " << c.text;
      // Six digits: what is read back is within half a unit of the sixth digit.
      EXPECT_NEAR(ParseNumber(c.text).value_or(NAN), c.value, std::fabs(c.value) * 5e-6)
          << locale << " " << c.text;
    }
    // The comma is refused even under de_DE, where the C library itself would take it as the
    // decimal point.
    EXPECT_EQ(ParseNumber(L"2,5"), std::nullopt) << locale;
    EXPECT_EQ(ParseNumber(L"1.000,5"), std::nullopt) << locale;
  }
  // The earlier name had to be copied into a string, because later setlocale calls may overwrite
  // the buffer that the query returned.
  std::setlocale(LC_ALL, before.c_str());
}
}  // namespace
