#include "commands/custom/custom_palettes_file.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "commands/custom/CCustomPalCommand.h"
#include "commands/custom/CommandRegistry.h"
#include "commands/custom/command_lines.h"
#include "commands/custom/custom_palettes.h"
#include "content/contents_manager.h"
#include "palettes/PaletteRecord.h"
#include "palettes/score_card_object.h"
#include "tbx_rect.h"

using namespace Vantyr::Brisal::Commands;

namespace {

constexpr size_t kCardLineLimit = 511;
constexpr size_t kPathBytes = 1024;
constexpr int kCardNameChars = 31;

}  // namespace

const char* custom_palettes_file_path() {
  static char path[kPathBytes];
  const std::string folder = ContentsManager::Instance()->GetFolderPath(kUserContentFolder).Bytes();
  const std::string full = folder + "CustomPalettes.pal";
  std::snprintf(path, sizeof path, "%s", full.c_str());
  return path;
}

void write_custom_palette_card(score_card_object* card, std::ostream& out, bool with_number) {
  if (!card || !card->palette || !card->palette->window) return;
  const int16_t number = with_number ? card->card_index : static_cast<int16_t>(-1);
  out << "<card>" << number << ',' << card->content_height << ',';
  out.write(reinterpret_cast<const char*>(card->control_name + 1), card->control_name[0]);
  out << "</card>\r";
  for (TQueue* n = card->members.prev; n != &card->members; n = n->prev)
    if (const CCommand* command = static_cast<palette_obj*>(n)->command) command->Write(out);
  out << '\r';
}

void save_custom_palettes() {
  std::ofstream out(custom_palettes_file_path(), std::ios::out | std::ios::trunc | std::ios::binary);
  if (!out) return;
  for (size_t n = kFirstCustomPaletteCard; n < score_card_list().size(); ++n)
    write_custom_palette_card(score_card_list()[n], out, true);
}

void export_custom_palettes(const char* path, score_card_object** cards, int32_t count) {
  if (!path) return;
  std::ofstream out(path, std::ios::out | std::ios::trunc | std::ios::binary);
  if (!out) return;
  for (int32_t i = 0; i < count; ++i) write_custom_palette_card(cards ? cards[i] : nullptr, out, false);
}

void load_custom_palettes(const char* path) {
  const bool with_window = path != nullptr;
  std::ifstream in(with_window ? path : custom_palettes_file_path(), std::ios::in | std::ios::binary);
  ShortRect place{100, 100, 300, 164};
  while (in && in.good()) {
    std::string line;
    read_command_line(in, line, kCardLineLimit);
    int number = 0, height = 0;
    char name[kCardLineLimit + 1] = {};
    if (std::sscanf(line.c_str(), "<card>%d,%d,%511[^<]</card>\n", &number, &height, name) < 3) break;
    unsigned char title[kCardNameChars + 1] = {};
    const size_t length = std::min<size_t>(std::strlen(name), kCardNameChars);
    title[0] = static_cast<unsigned char>(length);
    std::memcpy(title + 1, name, length);
    score_card_object* card = new_custom_palette(place, static_cast<int16_t>(number), title,
                                                 static_cast<int16_t>(height), with_window);
    tbx_offset_rect(&place, 30, 30);
    while (CCommand* command = CommandRegistry::Instance().ReadCommand(in)) {
      if (auto* menu_command = dynamic_cast<CCmdMenuCmd*>(command)) {
        add_menu_command_button(card, menu_command);
        if (!card) delete command;
      } else if (auto* item = dynamic_cast<CCustomPalCommand*>(command); item && card) {
        const TQueue* first = card->members.next;
        add_library_button(card, item);
        if (card->members.next == first) delete command;  // no picture: no button
      } else {
        delete command;
      }
    }
  }
  rebuild_custom_palette_menu();
}
