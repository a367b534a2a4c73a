/* Test stand-in for a configured program on Windows (the .exe twin of ../record-args):
   appends one record to the file named by KELVANE_RECORD: its working folder, the number
   of its arguments and every argument as the C run time split them, each in UTF-8 and
   followed by a NUL byte, so any character of a name shows exactly. */
#include <stdio.h>
#include <stdlib.h>
#include <wchar.h>
#include <windows.h>

static void put(FILE* f, const wchar_t* text) {
  char buf[32768];
  int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, buf, sizeof buf, NULL, NULL);
  fwrite(buf, 1, n > 0 ? (size_t)n : 1, f); /* n counts the NUL */
  if (n <= 0) fputc(0, f);
}

int wmain(int argc, wchar_t** argv) {
  const wchar_t* record = _wgetenv(L"KELVANE_RECORD");
  if (!record) return 120;
  FILE* f = _wfopen(record, L"ab");
  if (!f) return 121;
  wchar_t cwd[32768];
  GetCurrentDirectoryW(32768, cwd);
  put(f, cwd);
  wchar_t count[16];
  swprintf(count, 16, L"%d", argc - 1);
  put(f, count);
  for (int i = 1; i < argc; ++i) put(f, argv[i]);
  return fclose(f) == 0 ? 0 : 122;
}
