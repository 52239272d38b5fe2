#include "RarozOda/tracker/captured_dab_text.h"

#include <algorithm>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr size_t kGroupsPerLine = 19;
constexpr size_t kLineCharacters = 76;

int digit_of(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

size_t captured_dab_text_length(int32_t size) {
  if (size <= 0) return 0;
  const size_t n = static_cast<size_t>(size);
  const size_t m = 4 * n / 3 + n % 3;
  size_t raised = m;
  if ((raised % kLineCharacters) % 4 != 0) raised += 4 - (raised % kLineCharacters) % 4;
  return raised + 2 * (m / kLineCharacters + 1);
}

std::string captured_dab_text(const std::vector<uint8_t>& bytes) {
  std::string out;
  out.reserve(captured_dab_text_length(static_cast<int32_t>(bytes.size())));
  const size_t groups = bytes.size() / 3;
  for (size_t g = 0; g < groups; ++g) {
    const uint32_t v = uint32_t{bytes[3 * g]} << 16 | uint32_t{bytes[3 * g + 1]} << 8 | bytes[3 * g + 2];
    for (int shift = 18; shift >= 0; shift -= 6) out += kAlphabet[(v >> shift) & 0x3F];
    if ((g + 1) % kGroupsPerLine == 0) out += "\r\n";
  }
  const size_t left = bytes.size() % 3;
  if (left) {
    uint32_t v = uint32_t{bytes[3 * groups]} << 16;
    if (left == 2) v |= uint32_t{bytes[3 * groups + 1]} << 8;
    for (size_t i = 0; i <= left; ++i) out += kAlphabet[(v >> (18 - 6 * i)) & 0x3F];
    out.append(3 - left, '=');
  }
  return out;
}

bool decode_captured_dab_text(const std::string& text, int32_t size, std::vector<uint8_t>& out) {
  out.clear();
  // Only the alphabet's characters count towards the limit: the XML reader hands the text on
  // with each line break and tab turned into a blank, which a limit on every character would
  // count against the image's last bytes.
  const size_t limit = captured_dab_text_length(size);
  size_t taken = 0;
  uint32_t bits = 0;
  int count = 0;
  for (size_t i = 0; i < text.size() && text[i] != '\0' && taken < limit; ++i) {
    const int d = digit_of(text[i]);
    if (d < 0) continue;
    ++taken;
    bits = bits << 6 | static_cast<uint32_t>(d);
    if (++count == 4) {
      for (int shift = 16; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(bits >> shift));
      bits = 0;
      count = 0;
    }
  }
  // A last short group gives the whole bytes its bits make.
  const int whole = count * 6 / 8;
  for (int k = 0; k < whole; ++k) out.push_back(static_cast<uint8_t>(bits >> (count * 6 - 8 * (k + 1))));
  return out.size() <= static_cast<size_t>(std::max(size, 0));
}
