/*
 * Expands a message in one pass from left to right, copying plain characters and replacing percent
 * sequences. Inserted text is not scanned again, so a "%1" inside a name stays as it is.
 */
#include "core/SystemMessage.h"

wxString FillMessageInserts(const wxString& message, const std::vector<wxString>& inserts) {
  wxString out;
  const size_t length = message.length();
  for (size_t i = 0; i < length; ++i) {
    const wxUniChar c = message[i];
    if (c != '%' || i + 1 == length) {
      out += c;
      continue;
    }
    const wxUniChar next = message[i + 1];
    if (next >= '1' && next <= '9') {
      size_t n = static_cast<size_t>(next.GetValue() - '0');
      i += 1;
      // At most two digits are taken: "%123" is insert 12 followed by a plain "3".
      if (i + 1 < length && message[i + 1] >= '0' && message[i + 1] <= '9') {
        n = n * 10 + static_cast<size_t>(message[i + 1].GetValue() - '0');
        i += 1;
      }
      // A printf format for the insert: "!s!", "!d!" and the like.
      if (i + 1 < length && message[i + 1] == '!') {
        const size_t close = message.find('!', i + 2);
        // Without a closing mark the "!" is kept as ordinary text.
        if (close != wxString::npos) i = close;
      }
      // Inserts count from 1, so "%1" is inserts[0]; a number beyond the list adds nothing.
      if (n <= inserts.size()) out += inserts[n - 1];
      continue;
    }
    ++i;
    switch (static_cast<wchar_t>(next.GetValue())) {
      case '0': return out;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case '%':
      case '.':
      case '!': out += next; break;
      default:
        out += c;
        out += next;
    }
  }
  return out;
}
