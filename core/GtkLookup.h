#pragma once
// GTK's, GDK's and ATK's functions, looked up in the process, which the toolkit has linked
// with them already (the build needs no GTK headers). For the GTK platform files only.

#include <dlfcn.h>

/// The function `name` of type F, or null when the process has none.
template <typename F>
F* GtkFunction(const char* name) {
  return reinterpret_cast<F*>(dlsym(RTLD_DEFAULT, name));
}
