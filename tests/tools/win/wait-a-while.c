/* Test stand-in for a program that runs until it is stopped, on Windows: creates the file
   named by its first argument with ".ready" added, then waits (five minutes at most). */
#include <stdio.h>
#include <wchar.h>
#include <windows.h>

int wmain(int argc, wchar_t** argv) {
  if (argc > 1) {
    wchar_t ready[32768];
    swprintf(ready, 32768, L"%ls.ready", argv[1]);
    FILE* f = _wfopen(ready, L"wb");
    if (f) fclose(f);
  }
  Sleep(300000);
  return 0;
}
