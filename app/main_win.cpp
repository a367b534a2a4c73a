// Kelvane's entry on Windows: the toolkit's own (WinMain), which reads the wide command line.
#include "app/DndApp.h"

wxIMPLEMENT_APP(DndApp);
