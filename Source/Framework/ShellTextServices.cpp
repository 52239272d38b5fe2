/*
 * Holds the one set of shell callbacks, built on first request.
 */
#include "Framework/ShellTextServices.h"

ShellTextServices& shell_text_services() {
  static ShellTextServices services;
  return services;
}
