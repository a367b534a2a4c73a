/* Test stand-in for a program that fails, on Windows (the .exe twin of ../fail-loudly):
   one line on each output, then exit status 3. */
#include <stdio.h>
#include <windows.h>

int wmain(int argc, wchar_t** argv) {
  char name[32768] = "";
  if (argc > 1) WideCharToMultiByte(CP_UTF8, 0, argv[1], -1, name, sizeof name, NULL, NULL);
  printf("made 50%% of %s\n", name);
  fprintf(stderr, "cannot finish %s: 100%% broken\n", name);
  return 3;
}
