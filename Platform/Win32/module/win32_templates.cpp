// The stored layouts of the Win32 resource kinds, written and read field by field.
#include <algorithm>
#include <cwchar>

#include "accelerator_table.h"
#include "byte_order.h"
#include "dialog_template.h"
#include "icon_group.h"
#include "menu_template.h"
#include "resource_image.h"
#include "string_table_block.h"
#include "win32_resource_types.h"
#include "win32_strings.h"

namespace plat {
namespace {

// Turns menus, accelerator tables, dialogs, images, icon groups and string blocks into big-endian
// bytes and back. Each encoder writes its fields in a fixed order and the matching decoder reads
// them in that same order, so the two must change together. Input that runs short or has bytes
// left over gives nullopt rather than a partial result. Menus and dialogs open with
// kLayoutVersion; the other layouts carry no version. The name helpers settle first whether a name
// or type is a number or text.
constexpr uint16_t kLayoutVersion = 1;
// Deepest pop-up nesting accepted from a file: bounds the recursion on damaged input.
constexpr int kMaxMenuDepth = 16;

// Tries the forms in turn: null gives an empty name, a small integer in the pointer gives a
// number, "#" with digits gives a number, and the rest stays text. The integer test must come
// before the text is read, since such a pointer is not an address.
template <typename Char>
ResourceName name_from(const Char* name) {
  ResourceName out;
  if (!name) return out;
  if (IS_INTRESOURCE(name)) {
    out.is_number = true;
    out.number = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(name));
    return out;
  }
  std::wstring text;
  if constexpr (sizeof(Char) == 1)
    text = widen(name, CP_ACP);
  else
    text = name;
  // Six characters at most means "#" and five digits, so the value cannot pass 99999. "#123"
  // becomes number 123; "#70000" passes this test but exceeds 0xFFFF and stays text.
  if (text.size() > 1 && text[0] == L'#' &&
      text.find_first_not_of(L"0123456789", 1) == std::wstring::npos && text.size() <= 6) {
    uint64_t n = std::wcstoul(text.c_str() + 1, nullptr, 10);
    if (n <= 0xFFFF) {
      out.is_number = true;
      out.number = static_cast<uint16_t>(n);
      return out;
    }
  }
  out.text = std::move(text);
  return out;
}

// A leading tag byte tells read_name what follows: 0 nothing, 1 a 16-bit number, 2 a string. Empty
// text is written as tag 0 and reads back as an empty name.
void write_name(ByteWriter& w, const ResourceName& name) {
  if (name.is_number) {
    w.u8(1);
    w.be16(name.number);
  } else if (!name.text.empty()) {
    w.u8(2);
    w.utf16be(name.text);
  } else {
    w.u8(0);
  }
}

ResourceName read_name(ByteReader& r) {
  ResourceName name;
  switch (r.u8()) {
    case 0: break;
    case 1:
      name.is_number = true;
      name.number = r.be16();
      break;
    case 2: name.text = r.utf16be(); break;
    // There is no error return here, so the reader is asked for one byte more than it has; that
    // fails it, and the caller's r.ok() test rejects the whole dialog.
    default: r.skip(r.remaining() + 1);  // an unknown kind: the resource is damaged
  }
  return name;
}

// Children follow their pop-up item at once, with a count of their own. One pop-up holding two
// commands is written as count 1, the pop-up, count 2, the two commands. The flag alone decides
// whether that nested count exists, here and in read_menu_items.
void write_menu_items(ByteWriter& w, const std::vector<MenuTemplate::Item>& items) {
  w.be16(static_cast<uint16_t>(items.size()));
  for (const auto& item : items) {
    w.be32(item.flags);
    w.be32(item.id);
    w.utf16be(item.text);
    if (item.flags & kMenuItemPopup) write_menu_items(w, item.children);
  }
}

bool read_menu_items(ByteReader& r, std::vector<MenuTemplate::Item>& items, int depth) {
  // The top level is depth 0, so depths 0 to 16 are read and a pop-up inside depth 16 fails the
  // whole menu.
  if (depth > kMaxMenuDepth) return false;
  uint16_t n = r.be16();
  // The count comes from the file, so testing r.ok() each time ends the loop once the data runs
  // out instead of adding up to 65535 blank items.
  for (uint16_t i = 0; i < n && r.ok(); ++i) {
    MenuTemplate::Item item;
    item.flags = r.be32();
    item.id = r.be32();
    item.text = r.utf16be();
    if ((item.flags & kMenuItemPopup) && !read_menu_items(r, item.children, depth + 1)) return false;
    items.push_back(std::move(item));
  }
  return r.ok();
}

}  // namespace

ResourceName resource_name_from(LPCSTR name) { return name_from(name); }
ResourceName resource_name_from(LPCWSTR name) { return name_from(name); }

namespace {

struct Win32ResourceKind {
  uint16_t number;  // the RT_ number
  FourCC code;      // its type in the resource file
};
constexpr Win32ResourceKind kWin32ResourceKinds[] = {
    {2, fourcc("WBMP")},  {3, fourcc("WICO")}, {4, fourcc("WMNU")},  {5, fourcc("WDLG")},
    {6, fourcc("WSTR")},  {9, fourcc("WACC")}, {10, fourcc("WRCD")}, {14, fourcc("WGIC")},
};

}  // namespace

std::optional<FourCC> win32_resource_type_code(const ResourceName& type) {
  if (type.is_number) {
    for (const auto& kind : kWin32ResourceKinds)
      if (kind.number == type.number) return kind.code;
    return std::nullopt;
  }
  if (type.text.empty() || type.text.size() > 4) return std::nullopt;
  FourCC code = 0;
  // Packs the first character into the highest byte: "rsrc" becomes "RSRC", 0x52535243, and "ab"
  // is padded with two spaces to 0x41422020.
  for (size_t i = 0; i < 4; ++i) {
    wchar_t c = i < type.text.size() ? type.text[i] : L' ';
    if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - 32);
    if (c < 0x20 || c > 0x7E) return std::nullopt;
    code = code << 8 | static_cast<uint8_t>(c);
  }
  return code;
}

std::vector<uint8_t> encode_menu_template(const MenuTemplate& menu) {
  ByteWriter w;
  w.be16(kLayoutVersion);
  write_menu_items(w, menu.items);
  return w.take();
}

std::optional<MenuTemplate> decode_menu_template(const uint8_t* data, size_t size) {
  ByteReader r(data, size);
  if (r.be16() != kLayoutVersion) return std::nullopt;
  MenuTemplate menu;
  if (!read_menu_items(r, menu.items, 0) || !r.at_end()) return std::nullopt;
  return menu;
}

std::vector<uint8_t> encode_accelerator_table(const AcceleratorTable& table) {
  ByteWriter w;
  w.be16(static_cast<uint16_t>(table.entries.size()));
  for (const auto& e : table.entries) {
    w.u8(e.flags);
    // A filler byte, making each entry six bytes; the decoder reads it and ignores its value.
    w.u8(0);
    w.be16(e.key);
    w.be16(e.command);
  }
  return w.take();
}

std::optional<AcceleratorTable> decode_accelerator_table(const uint8_t* data, size_t size) {
  ByteReader r(data, size);
  AcceleratorTable table;
  uint16_t n = r.be16();
  for (uint16_t i = 0; i < n && r.ok(); ++i) {
    AcceleratorTable::Entry e;
    e.flags = r.u8();
    r.u8();
    e.key = r.be16();
    e.command = r.be16();
    table.entries.push_back(e);
  }
  if (!r.ok() || !r.at_end()) return std::nullopt;
  return table;
}

std::vector<uint8_t> encode_dialog_template(const DialogTemplate& d) {
  ByteWriter w;
  w.be16(kLayoutVersion);
  w.be32(d.style);
  w.be32(d.ex_style);
  // Signed positions travel as their 16-bit pattern: -1 is stored as 0xFFFF and the decoder's cast
  // to int16_t gives -1 again.
  for (int16_t v : {d.x, d.y, d.cx, d.cy}) w.be16(static_cast<uint16_t>(v));
  write_name(w, d.menu);
  write_name(w, d.window_class);
  w.utf16be(d.title);
  w.u8(d.font ? 1 : 0);
  if (d.font) {
    w.be16(d.font->point_size);
    w.be16(d.font->weight);
    w.u8(d.font->italic ? 1 : 0);
    w.u8(d.font->charset);
    w.utf16be(d.font->face);
  }
  w.be16(static_cast<uint16_t>(d.items.size()));
  for (const auto& item : d.items) {
    w.be32(item.style);
    w.be32(item.ex_style);
    for (int16_t v : {item.x, item.y, item.cx, item.cy}) w.be16(static_cast<uint16_t>(v));
    w.be32(item.id);
    w.utf16be(item.window_class);
    write_name(w, item.text);
  }
  return w.take();
}

std::optional<DialogTemplate> decode_dialog_template(const uint8_t* data, size_t size) {
  ByteReader r(data, size);
  if (r.be16() != kLayoutVersion) return std::nullopt;
  DialogTemplate d;
  d.style = r.be32();
  d.ex_style = r.be32();
  d.x = static_cast<int16_t>(r.be16());
  d.y = static_cast<int16_t>(r.be16());
  d.cx = static_cast<int16_t>(r.be16());
  d.cy = static_cast<int16_t>(r.be16());
  d.menu = read_name(r);
  d.window_class = read_name(r);
  d.title = r.utf16be();
  if (r.u8()) {
    DialogTemplate::Font font;
    font.point_size = r.be16();
    font.weight = r.be16();
    font.italic = r.u8() != 0;
    font.charset = r.u8();
    font.face = r.utf16be();
    d.font = std::move(font);
  }
  uint16_t n = r.be16();
  for (uint16_t i = 0; i < n && r.ok(); ++i) {
    DialogTemplate::Item item;
    item.style = r.be32();
    item.ex_style = r.be32();
    item.x = static_cast<int16_t>(r.be16());
    item.y = static_cast<int16_t>(r.be16());
    item.cx = static_cast<int16_t>(r.be16());
    item.cy = static_cast<int16_t>(r.be16());
    item.id = r.be32();
    item.window_class = r.utf16be();
    item.text = read_name(r);
    d.items.push_back(std::move(item));
  }
  if (!r.ok() || !r.at_end()) return std::nullopt;
  return d;
}

std::vector<uint8_t> encode_resource_image(const ResourceImage& image) {
  ByteWriter w;
  w.be32(static_cast<uint32_t>(image.width));
  w.be32(static_cast<uint32_t>(image.height));
  w.u8(image.has_alpha ? 1 : 0);
  w.zeros(3);
  w.bytes(image.bgra.data(), image.bgra.size());
  return w.take();
}

std::optional<ResourceImage> decode_resource_image(const uint8_t* data, size_t size) {
  ByteReader r(data, size);
  ResourceImage image;
  uint32_t width = r.be32(), height = r.be32();
  image.has_alpha = (r.u8() & 1) != 0;
  r.skip(3);
  // The remaining bytes must match the stated size exactly, four to a pixel, so a 16 by 16 image
  // needs 1024. Testing this before the resize keeps damaged dimensions from causing a huge
  // allocation or a short copy.
  if (!r.ok() || width == 0 || height == 0 || width > 0x8000 || height > 0x8000 ||
      r.remaining() != static_cast<size_t>(width) * height * 4)
    return std::nullopt;
  image.width = static_cast<int32_t>(width);
  image.height = static_cast<int32_t>(height);
  image.bgra.resize(r.remaining());
  r.bytes(image.bgra.data(), image.bgra.size());
  return image;
}

std::vector<uint8_t> encode_icon_group(const IconGroup& group) {
  ByteWriter w;
  w.be16(static_cast<uint16_t>(group.entries.size()));
  for (const auto& e : group.entries) {
    w.be16(e.width);
    w.be16(e.height);
    w.be16(e.image_id);
  }
  return w.take();
}

std::optional<IconGroup> decode_icon_group(const uint8_t* data, size_t size) {
  ByteReader r(data, size);
  IconGroup group;
  uint16_t n = r.be16();
  for (uint16_t i = 0; i < n && r.ok(); ++i) {
    IconGroup::Entry e;
    e.width = r.be16();
    e.height = r.be16();
    e.image_id = r.be16();
    group.entries.push_back(e);
  }
  if (!r.ok() || !r.at_end()) return std::nullopt;
  return group;
}

// Compares widths only: an exact match wins, then the smallest wider entry, then the widest
// narrower one. With widths 16, 32 and 48, size 24 gives 32 and size 64 gives 48. The result
// points into the group, so it lasts no longer than the entries do; an empty group gives null.
const IconGroup::Entry* best_icon_entry(const IconGroup& group, int size) {
  const IconGroup::Entry* best = nullptr;
  for (const auto& e : group.entries) {
    if (!best) {
      best = &e;
      continue;
    }
    int have = best->width, cand = e.width;
    bool have_fits = have >= size, cand_fits = cand >= size;
    if (cand == size || (have != size && ((cand_fits && (!have_fits || cand < have)) ||
                                          (!cand_fits && !have_fits && cand > have))))
      best = &e;
  }
  return best;
}

// No count is stored: empty strings are written too, so a string's position is its index, and the
// decoder reads as many as the block type holds.
std::vector<uint8_t> encode_string_table_block(const StringTableBlock& block) {
  ByteWriter w;
  for (const auto& s : block.strings) w.utf16be(s);
  return w.take();
}

std::optional<StringTableBlock> decode_string_table_block(const uint8_t* data, size_t size) {
  ByteReader r(data, size);
  StringTableBlock block;
  for (auto& s : block.strings) s = r.utf16be();
  if (!r.ok() || !r.at_end()) return std::nullopt;
  return block;
}

}  // namespace plat
