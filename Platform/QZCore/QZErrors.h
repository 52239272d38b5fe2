// Result codes of the core library's file calls: 0 = success.
#pragma once

#include <cstdint>

constexpr int32_t kQZNoErr = 0;
constexpr int32_t kQZErrGeneric = static_cast<int32_t>(0x80010001);
constexpr int32_t kQZErrNotFound = static_cast<int32_t>(0x80010002);
constexpr int32_t kQZErrExists = static_cast<int32_t>(0x80010003);
constexpr int32_t kQZErrAccess = static_cast<int32_t>(0x80010004);
constexpr int32_t kQZErrNotOpen = static_cast<int32_t>(0x80010005);
constexpr int32_t kQZErrParam = static_cast<int32_t>(0x80010006);
constexpr int32_t kQZErrDiskFull = static_cast<int32_t>(0x80010007);
constexpr int32_t kQZErrNotEmpty = static_cast<int32_t>(0x80010008);
constexpr int32_t kQZErrIsFolder = static_cast<int32_t>(0x80010009);
// A read that reached the end of the file: counts as success, the count says how much came.
constexpr int32_t kQZErrEndOfFile = static_cast<int32_t>(0x80010027);
// An outline callback's failure.
constexpr int32_t kQZErrOutline = static_cast<int32_t>(0x80014005);

namespace qz {
int32_t error_from_errno(int e);
}
