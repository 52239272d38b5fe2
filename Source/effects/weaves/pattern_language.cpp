#include "effects/weaves/pattern_language.h"

#include <algorithm>
#include <cstring>

#include "app/dialogs/alerts.h"
#include "app/text/string_lists.h"
#include "tbx_alert.h"
#include "tbx_memory.h"

namespace {

constexpr int32_t kTokenRoom = 500;
constexpr int32_t kLevelRoom = 250;
constexpr int32_t kTextRoom = 10000;
constexpr int32_t kBlockResultLimit = kPatternResultLimit - 1;
// Runs and transposition turn within the eight shafts: indexes 1 to 8.
constexpr int32_t kCycleStart = 1;
constexpr int32_t kCycleLength = 8;

enum TokenKind : uint8_t { kOperand, kOperator, kOpen, kClose };

enum Op : uint8_t {
  kBlock = 1,
  kTemplate,
  kRepeat,
  kPalindrome,
  kUpto,
  kDownto,
  kConcat,
  kDownup,
  kUpdown,
  kInterleave,
  kPermute,
  kExtend,
  kPbox,
  kReverse,
  kRotate,
};

struct Token {
  TokenKind kind = kOperand;
  uint8_t op = 0;
  int32_t primes = 0;
  const uint8_t* text = nullptr;  // an operand's text, in the text storage
  int16_t left = -1;
  int16_t right = -1;
};

// One open parenthesis group: where its operands and operators begin on the shared stacks.
struct Level {
  int32_t operand_base = 0;
  int32_t operator_base = 0;
};

struct Workspace {
  Token tokens[kTokenRoom];
  int32_t token_count = 0;
  Level levels[kLevelRoom];
  int32_t level_count = 0;
  int16_t operands[kTokenRoom];
  int32_t operand_count = 0;
  int16_t operators[kTokenRoom];
  int32_t operator_count = 0;
  uint8_t text[kTextRoom];
  int32_t text_used = 0;
  // The result being built, before it is copied into the text storage.
  uint8_t scratch[kPatternResultLimit + 1];
  uint8_t alphabet[256] = {};
  int16_t index[256] = {};
  bool word_char[256] = {};
  bool reporting = false;
  int16_t context = 0;
  int16_t error = 0;
  int16_t overflow = 0;
};

Workspace* workspace = nullptr;

Workspace& ws() { return *workspace; }

bool is_letter_or_digit(uint8_t c) { return ws().word_char[c]; }
bool is_blank(uint8_t c) { return c == ' ' || c == '\t'; }

void show_error(int16_t error, uint8_t character) {
  Workspace& w = ws();
  if (!w.reporting) return;
  unsigned char context[256] = {}, message[256] = {};
  get_indexed_pstring(context, kErrorMessageList, w.context);
  if (error == kPatternInvalidCharacter) {
    message[0] = 1;
    message[1] = character;
  } else {
    get_indexed_pstring(message, kErrorMessageList, error);
  }
  tbx_set_alert_params(context, message, nullptr, nullptr);
  show_alert_style3(kPatternErrorAlert);
}

bool fail(int16_t error, uint8_t character = 0) {
  if (ws().error == 0) {
    ws().error = error;
    show_error(error, character);
  }
  return false;
}

void note_overflow(int16_t error) {
  ws().overflow = error;
  show_error(error, 0);
}

int32_t length_of(const uint8_t* s) { return static_cast<int32_t>(std::strlen(reinterpret_cast<const char*>(s))); }

// A copy in the text storage, NUL-terminated; null (error 430) when it does not fit.
const uint8_t* store_text(const uint8_t* bytes, int32_t count) {
  Workspace& w = ws();
  if (w.text_used + count + 1 > kTextRoom) {
    fail(kPatternStorageFull);
    return nullptr;
  }
  uint8_t* at = w.text + w.text_used;
  std::memcpy(at, bytes, static_cast<size_t>(count));
  at[count] = 0;
  w.text_used += count + 1;
  return at;
}

// A decimal number as the script scanner reads a 16-bit number: blanks, a sign, digits. The
// cursor stands after it; false when there are no digits or the value does not fit.
bool scan_short(const uint8_t*& p, int32_t* out) {
  const uint8_t* q = p;
  while (is_blank(*q)) ++q;
  bool negative = false;
  if (*q == '-' || *q == '+') negative = *q++ == '-';
  if (*q < '0' || *q > '9') return false;
  int32_t value = 0;
  while (*q >= '0' && *q <= '9') {
    value = value * 10 + (*q++ - '0');
    if (value > 32768) return false;
  }
  if (negative) value = -value;
  if (value > INT16_MAX || value < INT16_MIN) return false;
  *out = value;
  p = q;
  return true;
}

// --- Scanning ----------------------------------------------------------------------------------

Token* new_token(TokenKind kind, uint8_t op = 0, int32_t primes = 0) {
  Workspace& w = ws();
  if (w.token_count >= kTokenRoom) {
    fail(kPatternStorageFull);
    return nullptr;
  }
  Token& t = w.tokens[w.token_count++];
  t = Token{};
  t.kind = kind;
  t.op = op;
  t.primes = primes;
  return &t;
}

bool add_operator(uint8_t op, int32_t primes = 0) { return new_token(kOperator, op, primes) != nullptr; }

bool add_operand(const uint8_t* bytes, int32_t count) {
  const uint8_t* text = store_text(bytes, count);
  if (!text) return false;
  Token* t = new_token(kOperand);
  if (!t) return false;
  t->text = text;
  return true;
}

int32_t count_primes(const uint8_t*& p) {
  int32_t primes = 0;
  while (*p == '\'') {
    ++primes;
    ++p;
  }
  return primes;
}

struct Keyword {
  const char* word;
  uint8_t op;
  bool primed;
};

constexpr Keyword kKeywords[] = {
    {"concat", kConcat, false},       {"template", kTemplate, false}, {"temp", kTemplate, false},
    {"repeat", kRepeat, false},       {"rep", kRepeat, false},        {"palindrome", kPalindrome, false},
    {"pal", kPalindrome, false},      {"reverse", kReverse, false},   {"rev", kReverse, false},
    {"rotate", kRotate, false},       {"rot", kRotate, false},        {"interleave", kInterleave, false},
    {"int", kInterleave, false},      {"extend", kExtend, false},     {"ext", kExtend, false},
    {"block", kBlock, false},         {"permute", kPermute, false},   {"perm", kPermute, false},
    {"pbox", kPbox, false},           {"upto", kUpto, true},          {"downto", kDownto, true},
    {"updown", kUpdown, true},        {"downup", kDownup, true},
};

// A word: letters, digits and brace forms ("{n}" is the number element n modulo 128).
bool scan_word(const uint8_t*& p) {
  uint8_t word[kTextRoom];
  int32_t n = 0;
  bool first = true;
  while (*p == '{' || is_letter_or_digit(*p)) {
    uint8_t element = 0;
    if (*p == '{') {
      ++p;
      int32_t number = 0;
      if (scan_short(p, &number)) {
        element = static_cast<uint8_t>(kPatternNumberElement | (((number % 128) + 128) % 128));
        if (*p == '}') ++p;
      } else {
        element = static_cast<uint8_t>(kPatternNumberElement | '{');
      }
    } else {
      element = first ? *p : static_cast<uint8_t>(*p % 128);
      if (element >= 'A' && element <= 'Z') element = static_cast<uint8_t>(element - 'A' + 'a');
      ++p;
    }
    first = false;
    if (n >= kTextRoom - 1) return fail(kPatternStorageFull);
    word[n++] = element;
  }
  for (const Keyword& k : kKeywords) {
    if (static_cast<int32_t>(std::strlen(k.word)) == n && std::memcmp(word, k.word, static_cast<size_t>(n)) == 0) {
      const int32_t primes = k.primed ? count_primes(p) : 0;
      return add_operator(k.op, primes);
    }
  }
  return add_operand(word, n);
}

// "[12 3, 4 2]": each symbol of a run gets the run's count; closed by "|]" both halves are
// palindromes.
bool scan_block_list(const uint8_t*& p) {
  const uint8_t* q = p;
  bool mirrored = false;
  for (;;) {
    if (*q == ']') break;
    if (*q == '|' && q[1] == ']') {
      mirrored = true;
      break;
    }
    if (*q == 0 || !(is_letter_or_digit(*q) || *q == ' ' || *q == ',')) return fail(kPatternBadBlockListCharacter);
    ++q;
  }
  const uint8_t* end = q;
  uint8_t symbols[kTextRoom], counts[kTextRoom];
  int32_t n = 0;
  const uint8_t* r = p;
  const auto separator = [](uint8_t c) { return c == ' ' || c == ','; };
  while (r < end) {
    while (r < end && separator(*r)) ++r;
    if (r >= end) break;
    const int32_t run_start = n;
    while (r < end && is_letter_or_digit(*r)) {
      uint8_t c = *r++;
      if (c >= 'A' && c <= 'Z') c = static_cast<uint8_t>(c - 'A' + 'a');
      symbols[n++] = c;
    }
    while (r < end && separator(*r)) ++r;
    int32_t count = 0;
    if (r >= end) return fail(kPatternBlockListWithoutCount);
    if (*r >= '0' && *r <= '9') {
      while (r < end && *r >= '0' && *r <= '9') {
        count = count * 10 + (*r++ - '0');
        if (count >= 128) return fail(kPatternBlockListCountTooLarge);
      }
    }
    for (int32_t i = run_start; i < n; ++i) counts[i] = static_cast<uint8_t>(kPatternNumberElement | count);
  }
  p = end + (mirrored ? 2 : 1);
  const auto add = [](TokenKind kind, uint8_t op = 0) { return new_token(kind, op) != nullptr; };
  if (!mirrored)
    return add(kOpen) && add_operand(symbols, n) && add(kOperator, kBlock) && add_operand(counts, n) && add(kClose);
  return add(kOpen) && add(kOpen) && add_operand(symbols, n) && add(kOperator, kPalindrome) && add(kClose) &&
         add(kOperator, kBlock) && add(kOpen) && add_operand(counts, n) && add(kOperator, kPalindrome) && add(kClose) &&
         add(kClose);
}

bool scan(const uint8_t* text) {
  const uint8_t* p = text;
  for (;;) {
    while (is_blank(*p)) ++p;
    const uint8_t c = *p;
    if (c == 0) return true;
    bool ok = true;
    if (c == '(') {
      ++p;
      ok = new_token(kOpen) != nullptr;
    } else if (c == ')') {
      ++p;
      ok = new_token(kClose) != nullptr;
    } else if (c == ',') {
      ++p;
      ok = add_operator(kConcat);
    } else if (c == ':') {
      ++p;
      ok = add_operator(kTemplate);
    } else if (c == '*') {
      ++p;
      ok = add_operator(kRepeat);
    } else if (c == '|') {
      ++p;
      ok = add_operator(kPalindrome);
    } else if (c == '`') {
      ++p;
      ok = add_operator(kReverse);
    } else if (c == '#') {
      ++p;
      ok = add_operator(kRotate);
    } else if (c == '~') {
      ++p;
      ok = add_operator(kInterleave);
    } else if (c == '-' && p[1] == '>') {
      p += 2;
      ok = add_operator(kExtend);
    } else if (c == '[' && p[1] == ']') {
      p += 2;
      ok = add_operator(kBlock);
    } else if (c == '<' || c == '>') {
      const bool twin = p[1] == (c == '<' ? '>' : '<');
      p += twin ? 2 : 1;
      const uint8_t op = twin ? (c == '<' ? kUpdown : kDownup) : (c == '<' ? kUpto : kDownto);
      ok = add_operator(op, count_primes(p));
    } else if (c == '-') {
      // The dash runs from the character before it to the one after its primes.
      const int8_t before = static_cast<int8_t>(p == text ? 0 : p[-1]);
      ++p;
      const int32_t primes = count_primes(p);
      const int8_t after = static_cast<int8_t>(*p);
      if (before == after) return fail(kPatternDashBetweenEquals);
      ok = add_operator(before > after ? kDownto : kUpto, primes);
    } else if (c == '[') {
      ++p;
      ok = scan_block_list(p);
    } else if (c == '{' || is_letter_or_digit(c)) {
      ok = scan_word(p);
    } else {
      return fail(kPatternInvalidCharacter, c);
    }
    if (!ok) return false;
  }
}

// --- Parsing -----------------------------------------------------------------------------------

int32_t strength(uint8_t op) {
  switch (op) {
    case kConcat:
    case kUpto:
    case kDownto:
      return 16;
    case kUpdown:
    case kDownup:
      return 12;
    case kPalindrome:
      return 4;
    default:
      return 8;
  }
}

bool postfix(uint8_t op) { return op == kReverse || op == kPalindrome; }

Level& current_level() { return ws().levels[ws().level_count - 1]; }
int32_t level_operands() { return ws().operand_count - current_level().operand_base; }
int32_t level_operators() { return ws().operator_count - current_level().operator_base; }

bool reduce_one() {
  Workspace& w = ws();
  const int16_t index = w.operators[--w.operator_count];
  Token& t = w.tokens[index];
  if (postfix(t.op)) {
    if (level_operands() < 1) return fail(kPatternMissingOperand);
    t.left = w.operands[--w.operand_count];
  } else {
    if (level_operands() < 1) return fail(kPatternMissingOperand);
    t.right = w.operands[--w.operand_count];
    if (level_operands() < 1) return fail(kPatternMissingLeftOperand);
    t.left = w.operands[--w.operand_count];
  }
  w.operands[w.operand_count++] = index;
  return true;
}

bool reduce_level() {
  while (level_operators() > 0)
    if (!reduce_one()) return false;
  return true;
}

bool open_level() {
  Workspace& w = ws();
  if (w.level_count >= kLevelRoom) return fail(kPatternStorageFull);
  w.levels[w.level_count++] = Level{w.operand_count, w.operator_count};
  return true;
}

// The root token, or -1.
int16_t parse() {
  Workspace& w = ws();
  if (!open_level()) return -1;
  for (int32_t i = 0; i < w.token_count; ++i) {
    Token& t = w.tokens[i];
    switch (t.kind) {
      case kOperand:
        w.operands[w.operand_count++] = static_cast<int16_t>(i);
        break;
      case kOperator: {
        while (level_operators() > 0) {
          const uint8_t top = w.tokens[w.operators[w.operator_count - 1]].op;
          if (!postfix(top) && strength(top) < strength(t.op) - 1) break;
          if (!reduce_one()) return -1;
        }
        if (level_operands() < 1) {
          fail(kPatternOperatorFirst);
          return -1;
        }
        w.operators[w.operator_count++] = static_cast<int16_t>(i);
        break;
      }
      case kOpen:
        if (!open_level()) return -1;
        break;
      case kClose: {
        if (w.level_count <= 1) {
          fail(kPatternUnmatchedClose);
          return -1;
        }
        if (!reduce_level()) return -1;
        const int32_t held = level_operands();
        if (held != 1) {
          fail(held == 0 ? kPatternEmptyParentheses : kPatternCrowdedParentheses);
          return -1;
        }
        // The group's one operand stays where it is: on the enclosing level's part of the stack.
        --w.level_count;
        break;
      }
    }
  }
  if (w.level_count > 1) {
    fail(kPatternUnclosedParenthesis);
    return -1;
  }
  if (!reduce_level()) return -1;
  const int32_t held = level_operands();
  if (held != 1) {
    fail(held == 0 ? kPatternEmpty : kPatternTwoPatterns);
    return -1;
  }
  return w.operands[w.operand_count - 1];
}

// --- Evaluation --------------------------------------------------------------------------------

int16_t index_of(uint8_t symbol) { return ws().index[symbol]; }
int32_t value_of(uint8_t symbol) { return index_of(symbol) - 1; }

uint8_t symbol_at(int32_t index) {
  const uint8_t* a = ws().alphabet;
  const int32_t length = length_of(a);
  // An index past the alphabet's end shows as its first symbol, which the values read as unknown.
  if (index < 0 || index >= length) return length > 0 ? a[0] : '.';
  return a[index];
}

int32_t mod(int64_t k, int32_t m) { return static_cast<int32_t>(((k % m) + m) % m); }

// The result being built in the scratch buffer; put refuses beyond the limit.
struct Builder {
  int32_t limit = kPatternResultLimit;
  int32_t n = 0;
  bool full = false;
  bool put(uint8_t c) {
    if (n >= limit) {
      full = true;
      return false;
    }
    ws().scratch[n++] = c;
    return true;
  }
};

int32_t step(int32_t index, bool up) {
  const bool in_cycle = index >= kCycleStart && index < kCycleStart + kCycleLength;
  if (up) {
    if (in_cycle && index == kCycleStart + kCycleLength - 1) return kCycleStart;
    return index + 1;
  }
  if (in_cycle && index == kCycleStart) return kCycleStart + kCycleLength - 1;
  return index - 1;
}

// The run from one element to another; false when the result is full.
bool run(Builder& out, uint8_t from, uint8_t to, bool up, int32_t primes) {
  int32_t index = index_of(from);
  const int32_t target = index_of(to);
  int32_t meetings = 0;
  for (;;) {
    index = step(index, up);
    // A run that leaves the alphabet's positions without meeting its end stops there.
    if (index < 0 || index > 255) return out.put(to);
    if (index == target && ++meetings == primes + 1) return out.put(to);
    if (!out.put(symbol_at(index))) return false;
  }
}

bool read_count(const uint8_t* text, int32_t* k, bool rest_allowed) {
  const uint8_t* p = text;
  if (!scan_short(p, k)) return false;
  if (rest_allowed) return true;
  while (is_blank(*p)) ++p;
  return *p == 0;
}

const uint8_t* evaluate(int16_t index);

const uint8_t* finish(Builder& out, int16_t overflow_error) {
  if (out.full && overflow_error) note_overflow(overflow_error);
  return store_text(ws().scratch, out.n);
}

const uint8_t* apply(const Token& t, const uint8_t* L, const uint8_t* R) {
  const int32_t m = length_of(L);
  const int32_t n = R ? length_of(R) : 0;
  Builder out;
  switch (t.op) {
    case kConcat:
      for (int32_t i = 0; i < m && out.put(L[i]); ++i) {}
      for (int32_t i = 0; i < n && out.put(R[i]); ++i) {}
      return finish(out, 0);
    case kRepeat: {
      int32_t k = 0;
      if (!read_count(R, &k, false)) return fail(kPatternBadRepeatText), nullptr;
      if (k < 1 || k > kPatternResultLimit - 1) return fail(kPatternRepeatOutOfRange), nullptr;
      for (int32_t r = 0; r < k && !out.full; ++r)
        for (int32_t i = 0; i < m && out.put(L[i]); ++i) {}
      return finish(out, kPatternRepeatTooLong);
    }
    case kExtend: {
      int32_t k = 0;
      if (!read_count(R, &k, true) || k < 1 || k > 1023) return fail(kPatternBadCount), nullptr;
      // A count past the result limit gives as many as a result holds.
      for (int32_t i = 0; m > 0 && i < k && out.put(L[i % m]); ++i) {}
      return finish(out, 0);
    }
    case kRotate: {
      int32_t k = 0;
      if (!read_count(R, &k, true)) return fail(kPatternBadCount), nullptr;
      for (int32_t i = 0; i < m && out.put(L[mod(static_cast<int64_t>(i) - k, m)]); ++i) {}
      return finish(out, kPatternRotateTooLong);
    }
    case kTemplate:
      for (int32_t a = 0; a < m && !out.full; ++a)
        for (int32_t b = 0; b < n; ++b) {
          int32_t at = index_of(R[b]) + value_of(L[a]);
          if (at >= kCycleStart + kCycleLength) at -= kCycleLength;
          if (!out.put(symbol_at(at))) break;
        }
      return finish(out, kPatternTemplateTooLong);
    case kBlock: {
      out.limit = kBlockResultLimit;
      for (int32_t i = 0; i < n; ++i) {
        const uint8_t c = R[i];
        if (!(c & kPatternNumberElement) && !(c >= '0' && c <= '9')) return fail(kPatternBadBlockCount), nullptr;
      }
      if (m == 0 || n == 0) return finish(out, 0);
      for (int32_t k = 0; k < std::max(m, n) && !out.full; ++k) {
        const uint8_t c = R[k % n];
        const int32_t times = (c & kPatternNumberElement) ? (c & 0x7F) : (c == '0' ? 10 : c - '0');
        for (int32_t r = 0; r < times && out.put(L[k % m]); ++r) {}
      }
      return finish(out, kPatternBlockTooLong);
    }
    case kInterleave:
      if (m == 0 || n == 0) return finish(out, 0);
      for (int32_t k = 0; k < std::max(m, n) && out.put(L[k % m]) && out.put(R[k % n]); ++k) {}
      return finish(out, kPatternInterleaveTooLong);
    case kPermute:
      if (m == 0 || n == 0) return finish(out, 0);
      for (int32_t i = 0; i < m; ++i) {
        const uint32_t j = static_cast<uint32_t>(i - (i % n) + value_of(R[i % n]));
        if (!out.put(L[j % static_cast<uint32_t>(m)])) break;
      }
      return finish(out, 0);
    case kPbox:
      // An element whose value names no element of R gives nothing.
      for (int32_t i = 0; i < m; ++i) {
        const int32_t v = value_of(L[i]);
        if (v >= 0 && v < n && !out.put(R[v])) break;
      }
      return finish(out, 0);
    case kUpto:
    case kDownto: {
      const bool up = t.op == kUpto;
      const int16_t error = up ? kPatternUpRunTooLong : kPatternDownRunTooLong;
      for (int32_t i = 0; i < m && out.put(L[i]); ++i) {}
      if (m == 0 || n == 0) {
        for (int32_t i = 0; i < n && out.put(R[i]); ++i) {}
        return finish(out, error);
      }
      if (!out.full && run(out, L[m - 1], R[0], up, t.primes)) {
        if (out.n + n > kBlockResultLimit) {
          out.full = true;
        } else {
          for (int32_t i = 1; i < n && out.put(R[i]); ++i) {}
        }
      }
      return finish(out, error);
    }
    case kUpdown:
    case kDownup: {
      const bool up_first = t.op == kUpdown;
      if (m == 0 || n == 0) {
        for (int32_t i = 0; i < m && out.put(L[i]); ++i) {}
        for (int32_t i = 0; i < n && out.put(R[i]); ++i) {}
        return finish(out, 0);
      }
      int16_t error = 0;
      out.put(L[0]);
      const int32_t rounds = std::max(m, n);
      for (int32_t k = 0; k < rounds; ++k) {
        if (!run(out, L[k % m], R[k % n], up_first, t.primes)) {
          error = up_first ? kPatternUpRunTooLong : kPatternDownRunTooLong;
          break;
        }
        if (k + 1 < rounds && !run(out, R[k % n], L[(k + 1) % m], !up_first, t.primes)) {
          error = up_first ? kPatternDownRunTooLong : kPatternUpRunTooLong;
          break;
        }
      }
      return finish(out, error);
    }
    case kPalindrome:
      for (int32_t i = 0; i < m && out.put(L[i]); ++i) {}
      if (m > 2)
        for (int32_t i = m - 2; i >= 1 && out.put(L[i]); --i) {}
      return finish(out, kPatternPalindromeTooLong);
    case kReverse:
      for (int32_t i = m - 1; i >= 0 && out.put(L[i]); --i) {}
      return finish(out, kPatternReverseTooLong);
    default:
      return nullptr;
  }
}

const uint8_t* evaluate(int16_t index) {
  const Token& t = ws().tokens[index];
  if (t.kind == kOperand) return t.text;
  const uint8_t* L = evaluate(t.left);
  if (!L) return nullptr;
  const uint8_t* R = nullptr;
  if (!postfix(t.op)) {
    R = evaluate(t.right);
    if (!R) return nullptr;
  }
  return apply(t, L, R);
}

uint8_t* run_evaluation(const char* text) {
  Workspace& w = ws();
  w.error = 0;
  w.overflow = 0;
  if (!text) {
    fail(kPatternEmpty);
    return nullptr;
  }
  if (!scan(reinterpret_cast<const uint8_t*>(text))) return nullptr;
  const int16_t root = parse();
  if (root < 0) return nullptr;
  const uint8_t* result = evaluate(root);
  if (!result) return nullptr;
  const int32_t length = length_of(result);
  auto* copy = reinterpret_cast<uint8_t*>(tbx_alloc_block(length + 1));
  if (!copy) return nullptr;
  std::memcpy(copy, result, static_cast<size_t>(length) + 1);
  return copy;
}

}  // namespace

void begin_pattern_evaluation() {
  if (!workspace) {
    workspace = new Workspace();
    for (int c = 0; c < 256; ++c)
      workspace->word_char[c] = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  }
  Workspace& w = ws();
  w.token_count = 0;
  w.level_count = 0;
  w.operand_count = 0;
  w.operator_count = 0;
  w.text_used = 0;
  w.error = 0;
  w.overflow = 0;
}

void set_pattern_alphabet(const char* alphabet) {
  if (!workspace) begin_pattern_evaluation();
  Workspace& w = ws();
  std::fill(std::begin(w.index), std::end(w.index), int16_t{0});
  std::memset(w.alphabet, 0, sizeof w.alphabet);
  if (!alphabet) return;
  const size_t length = std::min<size_t>(std::strlen(alphabet), 255);
  std::memcpy(w.alphabet, alphabet, length);
  for (size_t i = 0; i < length; ++i) {
    const auto c = static_cast<uint8_t>(alphabet[i]);
    w.index[c] = static_cast<int16_t>(i);
    if (c >= 'A' && c <= 'Z') w.index[c - 'A' + 'a'] = static_cast<int16_t>(i);
  }
}

uint8_t* evaluate_pattern(const char* text) {
  if (!workspace) begin_pattern_evaluation();
  ws().reporting = false;
  return run_evaluation(text);
}

uint8_t* evaluate_pattern_reporting(const char* text, int16_t context) {
  if (!workspace) begin_pattern_evaluation();
  ws().reporting = true;
  ws().context = context;
  uint8_t* result = run_evaluation(text);
  ws().reporting = false;
  return result;
}

void pattern_symbols_to_values(uint8_t* sequence, int32_t length) {
  if (!sequence || !workspace) return;
  for (int32_t i = 0; i < length; ++i) sequence[i] = static_cast<uint8_t>(index_of(sequence[i]) - 1);
}

int16_t last_pattern_error() { return workspace ? ws().error : 0; }
int16_t last_pattern_overflow() { return workspace ? ws().overflow : 0; }
int16_t pattern_symbol_index(uint8_t symbol) { return workspace ? index_of(symbol) : 0; }
