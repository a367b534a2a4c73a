/*
 * Corrects a stored window rectangle so that it can be reached on the present displays.
 * PlaceOnDisplays raises the size, picks a display by shared area, cuts the size to it, and moves
 * the window only if no display passes the Reachable test. The order matters: both the test and
 * the move use the corrected size. Edges are summed in 64 bits because stored values may be near
 * the int limits.
 */
#include "app/WindowPlacement.h"

#include <wx/display.h>

#include <algorithm>
#include <cstdint>

namespace {
// The area two rectangles share, in 64 bits (stored sizes may be huge).
std::int64_t Overlap(const wxRect& a, const wxRect& b) {
  const std::int64_t w =
      std::min<std::int64_t>(std::int64_t(a.x) + a.width, std::int64_t(b.x) + b.width) -
      std::max(a.x, b.x);
  const std::int64_t h =
      std::min<std::int64_t>(std::int64_t(a.y) + a.height, std::int64_t(b.y) + b.height) -
      std::max(a.y, b.y);
  // Both sides are tested because two negative gaps would multiply to a positive area.
  return w > 0 && h > 0 ? w * h : 0;
}

// The top edge inside the display and a piece of kMinVisible × kMinVisible at the top too.
bool Reachable(const wxRect& r, const wxRect& d) {
  const std::int64_t visibleWidth =
      std::min<std::int64_t>(std::int64_t(r.x) + r.width, std::int64_t(d.x) + d.width) -
      std::max(r.x, d.x);
  // A window narrower than kMinVisible, cut to a small display, only has to show its full width.
  const int needWidth = std::min(kMinVisible, r.width);
  const int needHeight = std::min(kMinVisible, r.height);
  return r.y >= d.y && std::int64_t(r.y) + needHeight <= std::int64_t(d.y) + d.height &&
         visibleWidth >= needWidth;
}

int Clamp(std::int64_t value, std::int64_t low, std::int64_t high) {
  return static_cast<int>(std::max(low, std::min(value, high)));
}
}  // namespace

wxRect PlaceOnDisplays(const wxRect& stored, const std::vector<wxRect>& displays) {
  wxRect r = stored;
  r.width = std::max(r.width, kMinWindowWidth);
  r.height = std::max(r.height, kMinWindowHeight);
  if (displays.empty()) return r;

  const wxRect* chosen = &displays.front();
  // Starting from 0 with a strict comparison keeps the first display when nothing overlaps, and
  // the earlier one on a tie.
  std::int64_t best = 0;
  for (const wxRect& d : displays) {
    const std::int64_t shared = Overlap(r, d);
    if (shared > best) {
      best = shared;
      chosen = &d;
    }
  }
  const wxRect& d = *chosen;
  r.width = std::min(r.width, d.width);
  r.height = std::min(r.height, d.height);
  // Every display is tried, since the title bar may lie on another one than the chosen.
  for (const wxRect& other : displays)
    if (Reachable(r, other)) return r;

  const int needWidth = std::min(kMinVisible, r.width);
  const int needHeight = std::min(kMinVisible, r.height);
  // With a display at 0 that is 1920 wide and a window 800 wide, x may run from -700 to 1820, so a
  // stored 3000 becomes 1820.
  r.x =
      Clamp(r.x, std::int64_t(d.x) + needWidth - r.width, std::int64_t(d.x) + d.width - needWidth);
  r.y = Clamp(r.y, d.y, std::int64_t(d.y) + d.height - needHeight);
  return r;
}

int UsableColumnWidth(int stored, int def) { return stored < 20 ? def : stored; }

std::vector<wxRect> DisplayClientAreas() {
  std::vector<wxRect> areas;
  const unsigned count = wxDisplay::GetCount();
  for (unsigned i = 0; i < count; ++i) {
    const wxDisplay display(i);
    // PlaceOnDisplays falls back to the front element, so the primary display must be there.
    if (display.IsPrimary())
      areas.insert(areas.begin(), display.GetClientArea());
    else
      areas.push_back(display.GetClientArea());
  }
  return areas;
}
