// Palette resources made in the tests: the common header of an object record, then its tail
// written field by field, and the palette stream around the records.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "palettes/palette_windows.h"
#include "palettes/records/palette_stream.h"

namespace palettetest {

// The 76-byte header of an object record.
struct Header {
  int16_t id = 1;
  int16_t kind = 0;
  uint32_t flags = 0x8000A00;  // active, pinned to the top-left corner
  ShortRect bounds{};
  ShortRect extra{};
  std::string name;
};

inline void put_name(PaletteRecordWriter& w, const std::string& text, size_t field) {
  unsigned char p[256] = {};
  p[0] = static_cast<unsigned char>(text.size());
  std::memcpy(p + 1, text.data(), text.size());
  w.Name(p, field);
}

// Appends a record: the header, then `tail` bytes that `fill` writes (zeros where it does not).
template <typename Fill>
void add_record(std::vector<uint8_t>& out, const Header& h, size_t tail, Fill fill) {
  const size_t at = out.size();
  out.resize(at + 76 + tail, 0);
  PaletteRecordWriter w(out.data() + at, 76 + tail, true);
  w.Short(h.id);
  w.Short(h.kind);
  w.Long(static_cast<int32_t>(h.flags));
  w.Short(0);
  w.Short(0);
  w.Rect(h.bounds);
  w.Rect(h.bounds);
  w.Rect(h.extra);
  w.Rect(ShortRect{});
  put_name(w, h.name, 32);
  fill(w);
}

// A palette stream of one palette without pages or radio groups holding `records` (count
// objects), its content width x height.
inline std::vector<uint8_t> palette_stream(int16_t id, const std::string& name, int16_t width, int16_t height,
                                           int16_t count, const std::vector<uint8_t>& records) {
  std::vector<uint8_t> out(kPaletteHeaderBytes, 0);
  PaletteRecordWriter w(out.data(), out.size(), true);
  w.Skip(8);
  w.Short(id);
  w.Skip(34 - 10);
  w.Short(count);
  w.Skip(66 - 36);
  put_name(w, name, 62);
  w.Skip(132 - 128);
  w.Short(width);
  w.Skip(2);
  w.Short(height);
  out.insert(out.end(), records.begin(), records.end());
  return out;
}

// A slider tail: range, step, value format, command and bind names.
inline auto slider_tail(int32_t min, int32_t max, int32_t step, int16_t format, const std::string& command,
                        const std::string& bind) {
  return [=](PaletteRecordWriter& w) {
    w.Long(min);
    w.Short(-1);
    w.Skip(4);
    w.Long(min);
    w.Long(max);
    w.Long(step);
    w.Short(-1);
    w.Short(9);
    w.Short(format);
    w.Short(0);
    put_name(w, "", 64);
    put_name(w, command, 64);
    put_name(w, bind, 64);
  };
}

// A check box tail: its value, command and bind names.
inline auto check_box_tail(uint8_t value, const std::string& command, const std::string& bind) {
  return [=](PaletteRecordWriter& w) {
    w.Byte(value);
    w.Skip(9);
    put_name(w, "", 64);
    put_name(w, command, 64);
    put_name(w, bind, 64);
  };
}

// An edit field tail (kind 27): its range in whole units, initial text, command and bind names.
inline auto edit_field_tail(int16_t min, int16_t max, const std::string& text, const std::string& command,
                            const std::string& bind) {
  return [=](PaletteRecordWriter& w) {
    w.Short(-1);
    w.Short(9);
    w.Short(min);
    w.Short(max);
    put_name(w, text, 64);
    put_name(w, command, 64);
    put_name(w, bind, 64);
  };
}

// A radio button tail: its selected byte, its value in its group and its bind name.
inline auto radio_button_tail(uint8_t selected, int16_t value, const std::string& bind) {
  return [=](PaletteRecordWriter& w) {
    w.Byte(0);
    w.Byte(selected);
    w.Skip(2);
    w.Short(value);
    w.Short(-1);
    w.Short(9);
    put_name(w, "", 64);
    put_name(w, bind, 64);
  };
}

// An icon button tail: its picture, selected and flag bytes, its value in its group, its note
// and bind name.
inline auto icon_tail(int16_t picture, uint8_t selected, uint8_t icon_flags, int16_t value, const std::string& note,
                      const std::string& bind) {
  return [=](PaletteRecordWriter& w) {
    w.Short(picture);
    w.Byte(0);
    w.Byte(selected);
    w.Byte(icon_flags);
    w.Byte(0);
    w.Short(value);
    w.Short(0);
    w.Short(-1);
    put_name(w, note, 64);
    put_name(w, bind, 64);
  };
}

// A 154-byte radio group record: members base_id .. base_id + count - 1, `value` selected; icon
// groups whose buttons take clicks have click mode -1.
inline std::vector<uint8_t> radio_group_record(int16_t value, int16_t base_id, int16_t count, uint16_t flags,
                                               const std::string& command, int16_t click_mode = 0,
                                               const std::string& double_click = "") {
  std::vector<uint8_t> out(kPaletteRadioGroupBytes, 0);
  PaletteRecordWriter w(out.data(), out.size(), true);
  w.Skip(8);
  w.Short(value);
  w.Short(base_id);
  w.Short(count);
  w.Short(static_cast<int16_t>(flags));
  w.Skip(24 - 16);
  w.Short(click_mode);
  put_name(w, command, 64);
  put_name(w, double_click, 64);
  return out;
}

// The stream with radio group records put in front of its objects.
inline std::vector<uint8_t> with_radio_groups(std::vector<uint8_t> stream, const std::vector<std::vector<uint8_t>>& groups) {
  stream[54] = static_cast<uint8_t>(groups.size() >> 8);  // the group count, big-endian
  stream[55] = static_cast<uint8_t>(groups.size());
  std::vector<uint8_t> all;
  for (const auto& g : groups) all.insert(all.end(), g.begin(), g.end());
  stream.insert(stream.begin() + kPaletteHeaderBytes, all.begin(), all.end());
  return stream;
}

}  // namespace palettetest
