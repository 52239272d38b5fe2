/*
 * Turns script records into a big-endian byte stream in a session's buffer and back, and hands new
 * records to the sessions that are recording. session_put_bytes and session_get_bytes do the
 * conversions; the record builders write a header first and its payload next, so the length in the
 * header must already match the bytes that follow. The record_ functions send the same pieces
 * through record_to_all_sessions to the sessions of one shared list. That list holds bare
 * pointers, so a session must be detached before its memory goes.
 */
#include "scripts/session_script.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// While this is not zero, record_to_all_sessions writes nothing and any_session_recording answers
// false. Direct session_put_ calls and current_recording_session do not look at it.
uint8_t recording_suspended = 0;

namespace {

// Built at the first call, so it can be used whatever the order in which static objects are set
// up.
std::vector<ScriptSession*>& recording_sessions() {
  static std::vector<ScriptSession*> sessions;
  return sessions;
}

// Writes the low bytes of value, highest first, whatever the machine's own byte order: 0x1234 with
// bytes 2 gives 12 34. Higher bits are dropped.
void put_be(std::vector<uint8_t>& out, uint64_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

uint64_t get_be(const uint8_t* in, int bytes) {
  uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | in[i];
  return v;
}

// The 12-byte extended form: sign and 15-bit exponent, two bytes of padding, 64-bit mantissa
// with its leading one explicit.
void put_extended(std::vector<uint8_t>& out, double d) {
  uint16_t sign_exponent = 0;
  uint64_t mantissa = 0;
  if (std::signbit(d)) sign_exponent = 0x8000;
  const double a = std::fabs(d);
  if (std::isnan(a)) {
    sign_exponent |= 0x7FFF;
    mantissa = 0xC000000000000000ull;
  } else if (std::isinf(a)) {
    sign_exponent |= 0x7FFF;
    mantissa = 0x8000000000000000ull;
  } else if (a != 0.0) {
    int e = 0;
    const double f = std::frexp(a, &e);  // a = f * 2^e, f in [0.5, 1)
    // frexp puts f in [0.5, 1) while the stored form counts from [1, 2), hence e - 1. For -2.5, f
    // is 0.625 and e is 2: the exponent is 16384, with the sign 0xC000, and the mantissa is
    // 0xA000000000000000.
    sign_exponent |= static_cast<uint16_t>(e - 1 + 16383);
    // f below 1 keeps the product under 2^64, and a double's 53 significant bits fit without
    // rounding. Zero skips this branch and keeps just its sign.
    mantissa = static_cast<uint64_t>(std::ldexp(f, 64));
  }
  put_be(out, sign_exponent, 2);
  put_be(out, 0, 2);
  put_be(out, mantissa, 8);
}

double get_extended(const uint8_t* in) {
  const uint16_t sign_exponent = static_cast<uint16_t>(get_be(in, 2));
  // The padding at bytes 2 and 3 is skipped. The mantissa is read as a whole number, 2^63 times
  // its real value, which the further -63 in the exponent below takes back: 1.0 is 2^63 with
  // exponent 16383.
  const uint64_t mantissa = get_be(in + 4, 8);
  const int exponent = sign_exponent & 0x7FFF;
  double d;
  // Shifting out the explicit leading one leaves the fraction: a bit that remains means not a
  // number, none means infinity.
  if (exponent == 0x7FFF)
    d = (mantissa << 1) ? std::nan("") : INFINITY;
  else if (exponent == 0 && mantissa == 0)
    d = 0.0;
  else
    d = std::ldexp(static_cast<double>(mantissa), exponent - 16383 - 63);
  return (sign_exponent & 0x8000) ? -d : d;
}

bool recording(const ScriptSession* s) {
  return (s->flags & (kSessionOpen | kSessionRecording)) == (kSessionOpen | kSessionRecording);
}

}  // namespace

// count is the size of the caller's data in memory, which for doubles differs from what is stored:
// 8 bytes become 12. Arguments and sizes are checked before the first byte is appended, so a false
// result leaves the buffer as it was.
bool session_put_bytes(ScriptSession* session, const void* data, int32_t count, int16_t conversion) {
  if (!session || count < 0 || (count > 0 && !data)) return false;
  const auto* in = static_cast<const uint8_t*>(data);
  std::vector<uint8_t>& out = session->bytes;
  switch (conversion) {
    case kScriptRaw:
      out.insert(out.end(), in, in + count);
      return true;
    case kScriptWords:
    case kScriptLongs: {
      const int width = conversion == kScriptWords ? 2 : 4;
      if (count % width) return false;
      for (int32_t i = 0; i < count; i += width) {
        uint32_t v = 0;
        if (width == 2) {
          uint16_t w;
          // Copied rather than read through a cast pointer, since the caller's bytes need not be
          // aligned.
          std::memcpy(&w, in + i, 2);
          v = w;
        } else {
          std::memcpy(&v, in + i, 4);
        }
        put_be(out, v, width);
      }
      return true;
    }
    case kScriptExtended: {
      if (count % static_cast<int32_t>(sizeof(double))) return false;
      for (int32_t i = 0; i < count; i += sizeof(double)) {
        double d;
        std::memcpy(&d, in + i, sizeof d);
        put_extended(out, d);
      }
      return true;
    }
    case kScriptHeader: {
      if (count != static_cast<int32_t>(sizeof(ScriptRecordHeader))) return false;
      ScriptRecordHeader h;
      std::memcpy(&h, in, sizeof h);
      put_be(out, static_cast<uint16_t>(h.opcode), 2);
      put_be(out, static_cast<uint16_t>(h.sub_code), 2);
      put_be(out, static_cast<uint32_t>(h.length), 4);
      return true;
    }
    default:
      return false;
  }
}

// Mirror of session_put_bytes: count is again the size in memory. The read position moves on after
// the whole read has succeeded, so an error leaves it where it was.
int16_t session_get_bytes(ScriptSession* session, void* out, int32_t count, int16_t conversion) {
  if (!session || count < 0 || (count > 0 && !out)) return kSessionBadConversion;
  // A read position beyond the buffer counts as nothing left, where a plain subtraction would wrap
  // round to a huge size.
  const size_t left = session->bytes.size() - std::min(session->read_position, session->bytes.size());
  const uint8_t* in = session->bytes.data() + session->read_position;
  auto* o = static_cast<uint8_t*>(out);
  switch (conversion) {
    case kScriptRaw:
      if (static_cast<size_t>(count) > left) return kSessionReadPastEnd;
      std::memcpy(o, in, static_cast<size_t>(count));
      session->read_position += static_cast<size_t>(count);
      return 0;
    case kScriptWords:
    case kScriptLongs: {
      const int width = conversion == kScriptWords ? 2 : 4;
      if (count % width) return kSessionBadConversion;
      if (static_cast<size_t>(count) > left) return kSessionReadPastEnd;
      for (int32_t i = 0; i < count; i += width) {
        if (width == 2) {
          const auto w = static_cast<uint16_t>(get_be(in + i, 2));
          std::memcpy(o + i, &w, 2);
        } else {
          const auto w = static_cast<uint32_t>(get_be(in + i, 4));
          std::memcpy(o + i, &w, 4);
        }
      }
      session->read_position += static_cast<size_t>(count);
      return 0;
    }
    case kScriptExtended: {
      if (count % static_cast<int32_t>(sizeof(double))) return kSessionBadConversion;
      // Two doubles, a count of 16, take 24 stored bytes.
      const size_t stored = static_cast<size_t>(count / static_cast<int32_t>(sizeof(double))) * 12;
      if (stored > left) return kSessionReadPastEnd;
      for (size_t i = 0; i * 12 < stored; ++i) {
        const double d = get_extended(in + i * 12);
        std::memcpy(o + i * sizeof(double), &d, sizeof d);
      }
      session->read_position += stored;
      return 0;
    }
    case kScriptHeader: {
      if (count != static_cast<int32_t>(sizeof(ScriptRecordHeader))) return kSessionBadConversion;
      if (left < 8) return kSessionReadPastEnd;
      ScriptRecordHeader h;
      h.opcode = static_cast<int16_t>(get_be(in, 2));
      h.sub_code = static_cast<int16_t>(get_be(in + 2, 2));
      h.length = static_cast<int32_t>(get_be(in + 4, 4));
      std::memcpy(o, &h, sizeof h);
      session->read_position += 8;
      return 0;
    }
    default:
      return kSessionBadConversion;
  }
}

// A record without payload: its length of 8 is the header alone, as lengths count the header too.
void session_put_opcode(ScriptSession* session, int16_t opcode) {
  const ScriptRecordHeader h{opcode, 0, 8};
  session_put_bytes(session, &h, sizeof h, kScriptHeader);
}

// Opcode 6 carries a 2-byte value, so its length is 8 + 2.
void session_put_short_setting(ScriptSession* session, int16_t control_index, int16_t value) {
  const ScriptRecordHeader h{6, control_index, 10};
  session_put_bytes(session, &h, sizeof h, kScriptHeader);
  session_put_bytes(session, &value, 2, kScriptWords);
}

// Opcode 5 carries a 4-byte value, so its length is 8 + 4.
void session_put_fixed_setting(ScriptSession* session, int16_t control_index, int32_t value) {
  const ScriptRecordHeader h{5, control_index, 12};
  session_put_bytes(session, &h, sizeof h, kScriptHeader);
  session_put_bytes(session, &value, 4, kScriptLongs);
}

// An odd total gets a zero byte: "ab" takes 1 + 2 + 1 bytes, "abc" takes 1 + 3. A null text is
// stored like an empty one, as two zero bytes.
std::vector<uint8_t> padded_pstring(const unsigned char* text) {
  const uint8_t length = text ? text[0] : 0;
  std::vector<uint8_t> bytes(1u + length);
  bytes[0] = length;
  if (length) std::memcpy(bytes.data() + 1, text + 1, length);
  if (bytes.size() % 2) bytes.push_back(0);
  return bytes;
}

void session_put_pstring_record(ScriptSession* session, int16_t opcode, const unsigned char* text) {
  const std::vector<uint8_t> bytes = padded_pstring(text);
  const ScriptRecordHeader h{opcode, 0, static_cast<int32_t>(8 + bytes.size())};
  session_put_bytes(session, &h, sizeof h, kScriptHeader);
  session_put_bytes(session, bytes.data(), static_cast<int32_t>(bytes.size()), kScriptRaw);
}

size_t session_tell(const ScriptSession* session) { return session ? session->read_position : 0; }

void attach_recording_session(ScriptSession* session) {
  auto& all = recording_sessions();
  // A session listed twice would get each record twice.
  if (session && std::find(all.begin(), all.end(), session) == all.end()) all.push_back(session);
}

void detach_recording_session(ScriptSession* session) {
  auto& all = recording_sessions();
  all.erase(std::remove(all.begin(), all.end(), session), all.end());
}

bool any_session_recording() {
  if (recording_suspended) return false;
  for (ScriptSession* s : recording_sessions())
    if (recording(s)) return true;
  return false;
}

// The first match in the order of attachment, even while recording is suspended.
const ScriptSession* current_recording_session() {
  for (ScriptSession* s : recording_sessions())
    if (recording(s)) return s;
  return nullptr;
}

// The flags are looked at anew for each piece, so a session must not start or stop recording
// between a header and its payload.
void record_to_all_sessions(const void* data, int32_t count, int16_t conversion) {
  if (recording_suspended) return;
  for (ScriptSession* s : recording_sessions())
    if (recording(s)) session_put_bytes(s, data, count, conversion);
}

void record_opcode(int16_t opcode) {
  const ScriptRecordHeader h{opcode, 0, 8};
  record_to_all_sessions(&h, sizeof h, kScriptHeader);
}

void record_short_setting(int16_t control_index, int16_t value) {
  if (!any_session_recording()) return;
  const ScriptRecordHeader h{6, control_index, 10};
  record_to_all_sessions(&h, sizeof h, kScriptHeader);
  record_to_all_sessions(&value, 2, kScriptWords);
}

void record_long_setting(int16_t control_index, int32_t value) {
  if (!any_session_recording()) return;
  const ScriptRecordHeader h{5, control_index, 12};
  record_to_all_sessions(&h, sizeof h, kScriptHeader);
  record_to_all_sessions(&value, 4, kScriptLongs);
}

// A null text records nothing here, whereas session_put_pstring_record stores it as an empty one.
void record_pstring(int16_t opcode, const unsigned char* text) {
  if (!text || !any_session_recording()) return;
  const std::vector<uint8_t> bytes = padded_pstring(text);
  const ScriptRecordHeader h{opcode, 0, static_cast<int32_t>(8 + bytes.size())};
  record_to_all_sessions(&h, sizeof h, kScriptHeader);
  record_to_all_sessions(bytes.data(), static_cast<int32_t>(bytes.size()), kScriptRaw);
}
