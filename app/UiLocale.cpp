#include "app/UiLocale.h"

#include <wx/intl.h>
#include <wx/log.h>
#include <wx/translation.h>
#include <wx/uilocale.h>

void UseDesktopLanguage() {
  // Sets every category of the C library's locale from the environment, LC_NUMERIC too:
  // numbers that Kelvane writes or reads therefore never go through the C library's
  // locale-dependent conversions (see settings/NumberText.h).
  wxUILocale::UseDefault();
  auto* translations = new wxTranslations;
  wxTranslations::Set(translations);  // the toolkit owns it from here on
  translations->AddStdCatalog();
  // The default "%X" is the locale's time of day: "08時04分49秒" in Japanese.
  wxLog::SetTimestamp(wxS("%H:%M:%S"));
}
