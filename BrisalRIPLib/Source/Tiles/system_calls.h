// The system services the tile engine uses, gathered in one table so that tests can make any of
// them fail (refused reservations and commits, failed creations, writes, reads and waits) and
// every failure path of the engine can be exercised. Production code never changes the table.
#pragma once

#include "win32_kernel.h"

namespace RIP {

struct SystemCalls {
  BOOL (*global_memory_status_ex)(LPMEMORYSTATUSEX status);
  void (*get_system_info)(LPSYSTEM_INFO info);
  LPVOID (*virtual_alloc)(LPVOID address, SIZE_T size, DWORD type, DWORD protect);
  BOOL (*virtual_free)(LPVOID address, SIZE_T size, DWORD type);
  BOOL (*get_version_ex)(LPOSVERSIONINFOA info);
  HANDLE (*create_event)(LPSECURITY_ATTRIBUTES attributes, BOOL manual_reset, BOOL initial_state,
                         LPCSTR name);
  BOOL (*close_handle)(HANDLE object);
  HANDLE (*create_file)(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES attributes,
                        DWORD creation, DWORD flags, HANDLE template_file);
  BOOL (*delete_file)(LPCSTR name);
  BOOL (*get_disk_free_space)(LPCSTR root, LPDWORD sectors_per_cluster, LPDWORD bytes_per_sector,
                              LPDWORD free_clusters, LPDWORD total_clusters);
  DWORD (*get_temp_path)(DWORD length, LPSTR buffer);
  DWORD (*set_file_pointer)(HANDLE file, LONG distance, PLONG distance_high, DWORD method);
  BOOL (*set_end_of_file)(HANDLE file);
  DWORD (*get_file_size)(HANDLE file, LPDWORD size_high);
  BOOL (*read_file)(HANDLE file, LPVOID buffer, DWORD bytes, LPDWORD done, LPOVERLAPPED overlapped);
  BOOL (*write_file)(HANDLE file, LPCVOID buffer, DWORD bytes, LPDWORD done,
                     LPOVERLAPPED overlapped);
  BOOL (*get_overlapped_result)(HANDLE file, LPOVERLAPPED overlapped, LPDWORD done, BOOL wait);
};

// The table in use; starts out as the real kernel calls.
SystemCalls& system_calls();
// The real kernel calls, for tests that replace single entries and restore them.
const SystemCalls& default_system_calls();

}  // namespace RIP
