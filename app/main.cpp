/*
 * Leaves the program's entry to wxWidgets, which creates and runs DndApp.
 */
#include "app/DndApp.h"

wxIMPLEMENT_APP(DndApp);
