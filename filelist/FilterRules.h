#pragma once
// The filter command's rules: which part of a row path carries the frame number, how it is
// read, which increments can be used, and which rows stay.

#include <wx/string.h>

#include <optional>

/// The five characters in front of the path's last four (for "frame00016.jpg", "00016");
/// empty when the path is shorter than nine characters.
wxString NumberFieldOf(const wxString& path);

/// The leading decimal integer of a number field: optional white space, optional sign,
/// digits up to the first other character; 0 when the field does not begin with one.
long LeadingInteger(const wxString& field);

/// The increment an entered value gives, truncated toward zero (2.9 gives 2, -3.7 -3);
/// nothing for 0, for a value beyond the signed 32-bit range and for one that is not finite.
std::optional<int> IncrementFrom(double value);

/// True when `number` is a multiple of `increment`; only the increment's size matters.
/// An increment of 0 keeps every row.
bool KeepsRow(long number, int increment);
