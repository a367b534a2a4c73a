// The built-in conversions through jpeg2ps and convert.
#include "app/MainFrame.h"

// The bodies are empty, so a call does nothing; the conversions start in OnConversion, which finds
// the event's id in kConversions.
void vaVorUriri::OnJpeg2Eps(wxCommandEvent& WXUNUSED(event)) {}
void vaVorUriri::OnConvertJpgEps2(wxCommandEvent& WXUNUSED(event)) {}
void vaVorUriri::OnConvertRleEps2(wxCommandEvent& WXUNUSED(event)) {}
void vaVorUriri::OnConvertLzwEps2(wxCommandEvent& WXUNUSED(event)) {}
void vaVorUriri::OnConvertEpsPng(wxCommandEvent& WXUNUSED(event)) {}
