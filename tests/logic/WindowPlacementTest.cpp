/*
 * Checks, with tables of literal pixel values, how a stored window rectangle is fitted to the
 * displays present now and how a stored column width is accepted or replaced. The calls under test
 * get all they need as arguments, so no window or real screen takes part. PrintTo stays in the
 * global namespace beside wxRect, because googletest finds it there by argument-dependent lookup.
 */
#include <gtest/gtest.h>

#include "app/WindowPlacement.h"

// How a rectangle shows in a failure.
void PrintTo(const wxRect& r, std::ostream* os) {
  *os << "(" << r.x << ", " << r.y << ", " << r.width << " x " << r.height << ")";
}

namespace {

// The size is settled first, at least 200 x 150 and at most the display's, then the position, so
// that 100 px stay in view. On the 1280 x 1024 display a 480 px wide window may have x from 100 -
// 480 = -380 to 1280 - 100 = 1180, and y from 0 to 1024 - 100 = 924. The top edge may not go above
// the display, which keeps the title bar in reach.
TEST(PlaceOnDisplays, KeepsTheWindowReachableAndUsable) {
  const std::vector<wxRect> one{{0, 0, 1280, 1024}};
  // A second display to the right, its top lower, and a panel taking 30 px of the first.
  const std::vector<wxRect> two{{0, 30, 1920, 1050}, {1920, 200, 1280, 1024}};
  const struct {
    const char* what;
    std::vector<wxRect> displays;
    wxRect stored, placed;
  } cases[] = {
      {"a window that fits stays", one, {100, 100, 480, 480}, {100, 100, 480, 480}},
      {"partly off to the right but 100 px on", one, {1180, 500, 480, 480}, {1180, 500, 480, 480}},
      {"partly off to the left but 100 px on", one, {-380, 0, 480, 480}, {-380, 0, 480, 480}},
      {"too far right", one, {1181, 500, 480, 480}, {1180, 500, 480, 480}},
      {"too far left", one, {-381, 500, 480, 480}, {-380, 500, 480, 480}},
      {"title bar above the screen", one, {100, -1, 480, 480}, {100, 0, 480, 480}},
      {"too low to show 100 px", one, {100, 925, 480, 480}, {100, 924, 480, 480}},
      {"far off every screen", one, {5000, 5000, 480, 480}, {1180, 924, 480, 480}},
      {"far off the other way", one, {-5000, -5000, 480, 480}, {-380, 0, 480, 480}},
      {"huge size and position", one, {100000, 100000, 100000, 100000}, {1180, 924, 1280, 1024}},
      {"size below the minimum", one, {100, 100, 0, 0}, {100, 100, 200, 150}},
      {"negative size", one, {100, 100, -5, -5}, {100, 100, 200, 150}},
      {"just the minimum", one, {100, 100, 200, 150}, {100, 100, 200, 150}},
      {"most beyond int's half range",
       one,
       {2147483000, -2147483000, 480, 480},
       {1180, 0, 480, 480}},
      {"on the second display", two, {2000, 300, 800, 600}, {2000, 300, 800, 600}},
      {"in the gap above the second display", two, {2000, 100, 800, 600}, {2000, 200, 800, 600}},
      {"under the first display's panel", two, {100, 10, 800, 600}, {100, 30, 800, 600}},
      {"cut to the display it mostly lies on",
       two,
       {1950, 250, 3000, 3000},
       {1950, 250, 1280, 1024}},
      {"off everything: the primary", two, {-9000, 9000, 800, 600}, {-700, 980, 800, 600}},
      {"no display known: only the size raised",
       {},
       {-9000, 9000, 10, 10},
       {-9000, 9000, 200, 150}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PlaceOnDisplays(c.stored, c.displays), c.placed) << c.what;
  }
}

// The limit is 20 px: 19 gives way to the default, while 20 is kept even where the default is 150.
TEST(UsableColumnWidth, AWidthTooNarrowToSeeOrGrabTakesTheDefault) {
  const struct {
    int stored, def, used;
  } cases[] = {{0, 380, 380}, {-7, 50, 50}, {19, 150, 150}, {20, 150, 20}, {700, 380, 700}};
  for (const auto& c : cases) EXPECT_EQ(UsableColumnWidth(c.stored, c.def), c.used) << c.stored;
}
}  // namespace
