// Entries of the host's suites that the program does not provide. Plug-ins written against the
// full interface still find a table; each such entry tells the user which callback the plug-in
// asked for (the plug-in report's message 8 with '!IMP') and answers success without writing
// any result, so that the plug-in goes on.
#pragma once

#include <cstddef>
#include <cstdint>

#include "app/dialogs/unimplemented_report.h"
#include "plugins/plugin_selectors.h"

constexpr int16_t kNotProvidedMessage = 8;

// A callback's name as a template argument, so that each entry reports its own.
template <size_t N>
struct CallbackName {
  char text[N] = {};
  constexpr CallbackName(const char (&name)[N]) {
    for (size_t i = 0; i < N; ++i) text[i] = name[i];
  }
};

template <CallbackName kName, typename... Args>
int32_t not_provided(Args...) {
  report_unimplemented_callback(kNotProvidedMessage, kPluginErrorNotImplemented, kName.text);
  return 0;
}

// The shared entry of the tables that exist only to be found: it ignores its arguments and does
// nothing.
inline int32_t answer_nothing(const void*, const void*, const void*, const void*) { return 0; }
