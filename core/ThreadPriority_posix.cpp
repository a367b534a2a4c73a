// On Linux the nice value belongs to each thread: the calling thread's is raised.
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "core/ThreadPriority.h"

void GiveWayToTheWindow() {
#ifdef SYS_gettid
  setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 10);
#endif
}
