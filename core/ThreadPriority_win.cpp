// On Windows a thread has a priority of its own within its process.
#include <wx/msw/wrapwin.h>

#include "core/ThreadPriority.h"

void GiveWayToTheWindow() { SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL); }
