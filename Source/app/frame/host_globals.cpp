/*
 * Keeps the one shared instance, built with its defaults on first use.
 */
#include "app/frame/host_globals.h"

HostGlobals& host_globals() {
  static HostGlobals globals;
  return globals;
}
