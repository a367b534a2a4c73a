#pragma once
// A DVI file that dvipdfm can turn into a PDF without any TeX fonts installed.

#include <string>

// A DVI file of one page holding one rule: nothing in it needs a font.
inline std::string RuleDvi() {
  std::string dvi;
  const auto u8 = [&dvi](int v) { dvi += static_cast<char>(v & 0xFF); };
  const auto u32 = [&](long v) {
    for (int shift = 24; shift >= 0; shift -= 8) u8(static_cast<int>(v >> shift));
  };
  const auto u16 = [&](int v) {
    u8(v >> 8);
    u8(v);
  };
  const long num = 25400000, den = 473628672, mag = 1000, pt = 65536;
  u8(247), u8(2), u32(num), u32(den), u32(mag), u8(0);  // preamble, no comment
  const long bop = static_cast<long>(dvi.size());
  u8(139);
  for (int i = 0; i < 10; ++i) u32(i == 0 ? 1 : 0);
  u32(-1);
  u8(160), u32(100 * pt);                // down 100pt
  u8(132), u32(10 * pt), u32(200 * pt);  // a rule 10pt high, 200pt wide
  u8(140);                               // end of page
  const long post = static_cast<long>(dvi.size());
  u8(248), u32(bop), u32(num), u32(den), u32(mag), u32(700 * pt), u32(500 * pt), u16(1), u16(1);
  u8(249), u32(post), u8(2);
  for (int i = 0; i < 4 || dvi.size() % 4 != 0; ++i) u8(223);
  return dvi;
}
