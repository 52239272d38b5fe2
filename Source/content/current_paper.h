// The paper library's current paper: the texture brushes grain against. Each document keeps the
// name of the paper it was painted on; making a document current makes its paper current.
#pragma once

#include <string>

// The name (UTF-8) of the current paper; empty until a paper is first chosen.
const std::string& current_paper_name();
// The same name length-prefixed, into 256 bytes.
void current_paper_name_pstring(unsigned char* out);
// The paper of that name becomes current and the paper selector's preview follows; an empty
// name leaves the current paper.
void set_current_paper(const std::string& name);

constexpr const char* kDefaultPaperName = "Basic Paper";

#include <cstdint>

// The current paper's texture as the paint code reads it: grain bytes (0 to 255) by rows, and the
// texture's own offsets. Without an installed texture the bytes are null and the size is 0.
struct PaperTexture {
  const uint8_t* bytes = nullptr;
  int16_t width = 0;
  int16_t height = 0;
  int16_t row_bytes = 0;
  int16_t offset_v = 0;
  int16_t offset_h = 0;
};
PaperTexture current_paper_texture();
// count grain bytes of a paper row from a column (canvas coordinates, shifted by the grain
// origin), both wrapped into the texture; 255 (full grain) everywhere without a texture.
void read_paper_grain_row(int16_t row, int16_t column, int16_t count, uint8_t* out);
