// The kernel layer of the Win32 subset: memory, files and paths, threads and waits, time.
#pragma once

#include "kernel_files.h"
#include "kernel_memory.h"
#include "kernel_paths.h"
#include "kernel_sync.h"
#include "kernel_system.h"
#include "kernel_time.h"
#include "win32_error.h"
#include "win32_types.h"
