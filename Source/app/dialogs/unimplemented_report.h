// A plug-in called a host operation the program does not provide: the plug-in report alert
// with the operation's name.
#pragma once

#include <cstdint>

int16_t report_unimplemented_callback(int16_t item, int32_t result_code, const char* operation);
