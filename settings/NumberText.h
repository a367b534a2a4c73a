#pragma once
// How the parameter dialog shows a number and reads one back from what the user typed.

#include <wx/string.h>

#include <optional>

/// General notation with 16 significant digits: trailing zeros and a trailing point are
/// dropped, and the exponent form is used below 1e-4 and from 1e16 on (8 gives "8", one
/// third "0.3333333333333333"). The same in every locale.
wxString NumberText(double value);

/// How the settings file keeps a number: what printf's "%g" gives in the C locale, six
/// significant digits ("8", "0.123457", "1.23457e+06"), with "." as the decimal mark and no
/// grouping in every locale. ParseNumber reads it back.
wxString StoredNumberText(double value);

/// The number when the whole text is one decimal number: optional leading white space,
/// optional sign, digits with an optional decimal point, optional exponent. Anything else
/// (empty, trailing blanks or letters, "inf", "nan", hex, a number whose size a double
/// cannot hold) gives nothing.
std::optional<double> ParseNumber(const wxString& text);
