// Value types shared by every Toolbox-layer call that are not records of their own.
#pragma once

#include <cstdint>

// Length byte n (0-255) then n bytes in the system code page; buffers hold 256 bytes.
using PStr255 = unsigned char[256];

// A relocatable block: a pointer to the master pointer, which points at the data.
using TbxPtr = char*;
using TbxHandle = char**;

// 16.16 fixed point (0x10000 = 1.0) and 2.30 fractions (0x40000000 = 1.0).
using Fixed = int32_t;
using Fract = int32_t;

// Toolbox result codes: 0 success.
using TbxResult = int16_t;
constexpr TbxResult kTbxNoErr = 0;
constexpr TbxResult kTbxParamErr = -50;
constexpr TbxResult kTbxMemFullErr = -108;
constexpr TbxResult kTbxNilHandleErr = -109;
constexpr TbxResult kTbxMemWZErr = -111;   // the handle is not one of ours (or was freed)
constexpr TbxResult kTbxMemLockedErr = -117;

// Four-character codes: the first character in the most significant byte.
constexpr uint32_t fourcc(const char (&s)[5]) {
  return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 |
         uint32_t(uint8_t(s[3]));
}
