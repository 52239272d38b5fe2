/*
 * Turns a loaded resource file into a text listing. For each entry, dump writes a header line and
 * then appends what decode makes of the bytes, choosing the decoder by four-character type. The
 * Win32 types go through the plat decoders; when one of those yields nothing, the entry keeps its
 * header line and simply gets no detail lines. Types without a decoder show their leading bytes in
 * hex. The helpers return strings or append to one, so writing the text out is left to the caller.
 */
#include <cstdio>

#include "accelerator_table.h"
#include "dialog_template.h"
#include "icon_group.h"
#include "menu_template.h"
#include "rescomp.h"
#include "resource_image.h"
#include "string_table_block.h"
#include "win32_resource_types.h"
#include "win32_strings.h"

namespace rescomp {
namespace {

std::string hex(uint32_t v) {
  // The longest result, 0xFFFFFFFF, takes ten characters and a terminator, so 16 bytes are enough.
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%X", v);
  return buf;
}

std::string quoted(const std::wstring& text) { return "\"" + plat::to_utf8(text) + "\""; }
std::string quoted_bytes(std::string_view bytes) { return quoted(plat::widen(bytes, CP_WINDOWS_1252)); }

std::string name_text(const plat::ResourceName& n) {
  if (n.is_number) return std::to_string(n.number);
  return n.text.empty() ? "-" : quoted(n.text);
}

void dump_menu(std::string& out, const std::vector<plat::MenuTemplate::Item>& items, int depth) {
  for (const auto& item : items) {
    // Top-level items are indented by 4 spaces, the depth that decode uses for its detail lines,
    // and each submenu level adds 2.
    out += std::string(2 * depth + 4, ' ');
    if (item.flags & plat::kMenuItemSeparator) {
      out += "separator\n";
      continue;
    }
    out += quoted(item.text) + " id " + std::to_string(item.id) + " flags " + hex(item.flags) + "\n";
    dump_menu(out, item.children, depth + 1);
  }
}

std::string decode(const plat::ResourceEntry& e) {
  std::string out;
  const uint8_t* d = e.data.data();
  size_t n = e.data.size();
  // A 'Str#' entry of a single byte has no complete count, so it fails this test and ends up in
  // the hex branch at the bottom.
  if (e.type == plat::fourcc("Str#") && n >= 2) {
    // The count is big-endian: bytes 0 4 give 4. The packed strings follow at offset 2, each with
    // a length byte in front.
    size_t count = d[0] << 8 | d[1], at = 2;
    for (size_t i = 1; i <= count && at < n; ++i) {
      size_t len = d[at];
      // Checked before the text is read: a length that points past the end stops the listing, even
      // if the count promises more strings.
      if (at + 1 + len > n) break;
      out += "    " + std::to_string(i) + " " +
             quoted_bytes(std::string_view(reinterpret_cast<const char*>(d + at + 1), len)) + "\n";
      at += 1 + len;
    }
  } else if (e.type == plat::fourcc("WSTR")) {
    // Block ids start at 1 and a block covers 16 consecutive string ids, so slot 0 of block 2 is
    // string 16. Empty slots are left out.
    if (auto b = plat::decode_string_table_block(d, n))
      for (size_t i = 0; i < plat::kStringsPerBlock; ++i)
        if (!b->strings[i].empty())
          out += "    " + std::to_string((e.id - 1) * 16 + static_cast<int>(i)) + " " + quoted(b->strings[i]) + "\n";
  } else if (e.type == plat::fourcc("WMNU")) {
    if (auto m = plat::decode_menu_template(d, n)) dump_menu(out, m->items, 0);
  } else if (e.type == plat::fourcc("WACC")) {
    if (auto a = plat::decode_accelerator_table(d, n))
      for (const auto& x : a->entries)
        out += "    key " + hex(x.key) + " command " + std::to_string(x.command) + " flags " + hex(x.flags) + "\n";
  } else if (e.type == plat::fourcc("WDLG")) {
    if (auto g = plat::decode_dialog_template(d, n)) {
      out += "    " + quoted(g->title) + " style " + hex(g->style) + " at " + std::to_string(g->x) + "," +
             std::to_string(g->y) + " size " + std::to_string(g->cx) + "x" + std::to_string(g->cy) + "\n";
      for (const auto& i : g->items)
        out += "      " + plat::to_utf8(i.window_class) + " " + name_text(i.text) + " id " + std::to_string(i.id) +
               " style " + hex(i.style) + "\n";
    }
  } else if (e.type == plat::fourcc("WICO") || e.type == plat::fourcc("WBMP")) {
    if (auto img = plat::decode_resource_image(d, n))
      out += "    " + std::to_string(img->width) + "x" + std::to_string(img->height) +
             (img->has_alpha ? " alpha\n" : "\n");
  } else if (e.type == plat::fourcc("WGIC")) {
    if (auto g = plat::decode_icon_group(d, n))
      for (const auto& x : g->entries)
        out += "    " + std::to_string(x.width) + "x" + std::to_string(x.height) + " image " + std::to_string(x.image_id) + "\n";
  } else if (n) {
    out += "   ";
    // Each byte becomes a space and two digits, which with the terminator exactly fills buf. The
    // first space completes the 4-column indent begun above.
    for (size_t i = 0; i < n && i < 32; ++i) {
      char buf[4];
      std::snprintf(buf, sizeof buf, " %02X", d[i]);
      out += buf;
    }
    out += n > 32 ? " ...\n" : "\n";
  }
  return out;
}

}  // namespace

std::string dump(const plat::ResourceFile& file) {
  std::string out;
  if (file.file_type() || file.file_creator())
    out += "file type '" + plat::fourcc_text(file.file_type()) + "' creator '" + plat::fourcc_text(file.file_creator()) + "'\n";
  for (plat::FourCC type : file.types())
    for (const plat::ResourceEntry* e : file.entries(type)) {
      out += "'" + plat::fourcc_text(type) + "' ";
      // An entry known by name alone has no meaningful id, so a dash stands in its place.
      out += (e->attributes & plat::kResourceNameOnly) ? std::string("-") : std::to_string(e->id);
      if (e->name) out += " " + quoted_bytes(*e->name);
      out += " " + std::to_string(e->data.size()) + " bytes";
      // The name-only bit already shows as that dash, so it is masked out and does not cause an
      // attributes field by itself.
      if (e->attributes & ~plat::kResourceNameOnly) out += " attributes " + hex(e->attributes & ~plat::kResourceNameOnly);
      out += "\n" + decode(*e);
    }
  return out;
}

}  // namespace rescomp
