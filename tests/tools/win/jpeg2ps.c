/* Test stand-in for jpeg2ps on Windows (the .exe twin of ../jpeg2ps): prints an EPS-like
   document for the named file on standard output, with CR LF line ends, bytes that are
   not valid UTF-8 and a last line without a line end. An empty input gives no output, a
   complaint and exit status 1. Like jpeg2ps itself it is a program of the system's code
   page: it gets its arguments in the ANSI code page and opens the file by that name; the
   title shows the name it got, in UTF-8. */
#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <sys/stat.h>
#include <windows.h>

int main(int argc, char** argv) {
  wchar_t wide[32768] = L"";
  char name[32768] = "";
  if (argc > 1) {
    MultiByteToWideChar(CP_ACP, 0, argv[1], -1, wide, 32768);
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, name, sizeof name, NULL, NULL);
  }
  struct _stat64 st;
  if (argc < 2 || _stat64(argv[1], &st) != 0 || st.st_size == 0) {
    fprintf(stderr, "jpeg2ps: %s is empty\n", name);
    return 1;
  }
  _setmode(_fileno(stdout), _O_BINARY); /* the bytes exactly, no CR added */
  printf("%%!PS-Adobe-3.0 EPSF-3.0\r\n");
  printf("%%%%Title: %s\r\n", name);
  printf("raw \377\376 bytes\r\n");
  printf("\r\n");
  printf("lone\rcarriage\n");
  printf("%%%%EOF");
  return 0;
}
