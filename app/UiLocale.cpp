#include "app/UiLocale.h"

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/stdpaths.h>
#include <wx/translation.h>
#include <wx/uilocale.h>

void UseDesktopLanguage() {
  // Sets every category of the C library's locale from the environment, LC_NUMERIC too
  // ("%g" gives "2,5" under de_DE): the numbers of kelvane.ini and of the number fields
  // are written and read without the C library's locale (settings/NumberText.h); whole
  // numbers are written with "%d", which no locale changes.
  wxUILocale::UseDefault();
  auto* translations = new wxTranslations;
  wxTranslations::Set(translations);  // the toolkit owns it from here on
  // The toolkit's catalogs shipped beside the program (the Windows build brings its Japanese
  // one in locale\ja\LC_MESSAGES); elsewhere the system's, where the toolkit looks anyway.
  wxFileTranslationsLoader::AddCatalogLookupPathPrefix(
      wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPathWithSep() + "locale");
  translations->AddStdCatalog();
  // The default "%X" is the locale's time of day: "08時04分49秒" in Japanese.
  wxLog::SetTimestamp(wxS("%H:%M:%S"));
}
