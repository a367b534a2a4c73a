/*
 * Defines the event type that the header only declares.
 */
#include "core/BusyWork.h"

wxDEFINE_EVENT(EVT_BUSY_REPORT, wxThreadEvent);
