/*
 * Compiles a sentence, a linked list of coded words, into a flat program of clauses.
 * compile_huespeak_sentence resets the one static state and hands the words in order to
 * compile_word, which pushes operands, queues operators, or opens and closes parse frames.
 * Operators wait in their frame until one of equal or lower precedence, or the closing of the
 * frame, makes reduce emit clauses for them. A closed frame normally hands its value to the frame
 * below. The message functions share the same state, and the program returned points into its
 * clause buffer.
 */
#include "color/huespeak/huespeak_compiler.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/graphics/interface_fonts.h"
#include "app/graphics/packed_colours.h"
#include "app/text/string_lists.h"
#include "color/huespeak/huespeak_dialog.h"
#include "color/huespeak/huespeak_interpreter.h"
#include "color/huespeak/huespeak_words.h"
#include "tbx_draw.h"
#include "tbx_port.h"

namespace {

// Closing a frame tests for kFunctionFrame alone; the other kinds are recorded but treated alike.
enum : int16_t { kFunctionFrame = 1, kGroupFrame = 8, kStatementFrame = 47, kSecondStatementFrame = 48 };

// The compound forms: op - 18 is the arithmetic they apply before assigning.
enum : int16_t { kCompoundFirst = 21, kCompoundLast = 24, kCloseOp = 0 };

// One nesting level with operand and operator stacks of its own, so that an operator inside a
// group or an argument cannot reduce operands outside it.
struct HuespeakParseFrame {
  int16_t operand_count = 0;
  int16_t operator_count = 0;
  int16_t kind = 0;
  uint8_t yields_value = 0;
  int16_t argument_count = 0;
  int16_t function_op = 0;
  // Precedence rises strictly from the bottom of this stack to its top, because apply_operator
  // first reduces whatever ranks equal or higher.
  int16_t pending[kHuespeakFrameSlots] = {};
  HuespeakTerm operands[kHuespeakFrameSlots];
};

struct HuespeakVariable {
  int16_t register_number = 0;
  std::string name;
};

struct FunctionWord {
  int16_t code, op, arguments;
};
// Function words: their op and how many arguments they take.
constexpr FunctionWord kFunctions[] = {
    {66, 8, 2},  {67, 9, 2},  {68, 12, 2}, {69, 13, 1}, {70, 14, 1}, {71, 15, 1}, {72, 16, 1},
    {73, 7, 3},  {74, 2, 2},  {75, 11, 1}, {76, 18, 1}, {77, 19, 1}, {78, 25, 2}, {79, 17, 2},
    {81, 26, 1}, {82, 20, 2}, {83, 27, 2}, {86, 28, 1}, {90, 29, 1},
};

struct CompilerState {
  std::vector<HuespeakClause> clauses;  // room for a whole program, kept between compilations
  std::vector<HuespeakParseFrame> frames;
  int16_t clause_count = 0;
  int16_t frame_count = 0;
  std::vector<HuespeakVariable> variables;
  // Variables and scratch values draw their register numbers from this one counter.
  uint8_t next_register = 0;
  int16_t errors = 0;
  bool refused = false;  // a buffer would have overflowed
  bool dialog_open = false;
  int16_t word_left = 0;
};

CompilerState& state() {
  static CompilerState s;
  return s;
}

// The closing op ranks below all others, so it drains whatever is pending; 5 and 6 bind tighter
// than 3 and 4, and assignments come last.
int precedence(int16_t op) {
  switch (op) {
    case kCloseOp: return -1;
    case 3: case 4: return 1;
    case 5: case 6: return 2;
    default: return 0;  // assignment and the compound forms
  }
}

// The pointer stays good while further frames open and close, because the vector gets its full
// size once and is not resized afterwards.
HuespeakParseFrame* current_frame() {
  CompilerState& s = state();
  return s.frame_count > 0 ? &s.frames[static_cast<size_t>(s.frame_count - 1)] : nullptr;
}

// The message appears once per compilation. The flag is kept apart from the error count, which
// does not rise when the message goes to an alert.
void refuse() {
  CompilerState& s = state();
  if (!s.refused) show_huespeak_message(kHuespeakTooLong);
  s.refused = true;
}

HuespeakParseFrame* open_frame(int16_t kind) {
  CompilerState& s = state();
  if (s.frame_count >= kHuespeakMaxFrames) {
    refuse();
    return nullptr;
  }
  // Slots are reused, so the old stacks and counts must be wiped before the new kind is set.
  HuespeakParseFrame& f = s.frames[static_cast<size_t>(s.frame_count++)];
  f = HuespeakParseFrame{};
  f.kind = kind;
  return &f;
}

// Words after the outermost frame was closed start a new statement.
HuespeakParseFrame* frame_for_words() {
  HuespeakParseFrame* f = current_frame();
  return f ? f : open_frame(kStatementFrame);
}

HuespeakTerm register_term(uint8_t number) {
  HuespeakTerm t;
  t.kind = kHuespeakRegisterKind;
  t.register_number = number;
  return t;
}

// Gives a channel or constant term the register row into which the interpreter will fetch it. Kind
// and source stay as they were, so the term still says where its values come from.
HuespeakTerm with_register(HuespeakTerm t) {
  if (t.kind != kHuespeakRegisterKind) t.register_number = state().next_register++;
  return t;
}

HuespeakTerm new_register() { return register_term(state().next_register++); }

// Past the last clause nothing is written; refuse() makes the whole compilation fail instead of
// leaving a shortened program.
void emit(int16_t op, const HuespeakTerm& destination, std::initializer_list<HuespeakTerm> operands) {
  CompilerState& s = state();
  if (s.clause_count >= kHuespeakMaxClauses) {
    refuse();
    return;
  }
  HuespeakClause& c = s.clauses[static_cast<size_t>(s.clause_count++)];
  c = HuespeakClause{};
  c.op = op;
  c.destination = destination;
  for (const HuespeakTerm& t : operands) c.operands[c.count++] = t;
}

void push_operand(HuespeakParseFrame* f, const HuespeakTerm& t) {
  // The frame is null when frame_for_words could not open one; that refusal has already been
  // reported.
  if (!f) return;
  if (f->operand_count >= kHuespeakFrameSlots) {
    show_huespeak_message(kHuespeakTooManyOperands);
    return;
  }
  f->operands[f->operand_count++] = t;
}

// Depth 0 is the operand pushed last. The caller must have checked that enough operands are there.
const HuespeakTerm& from_top(const HuespeakParseFrame& f, int depth) { return f.operands[f.operand_count - 1 - depth]; }

// Turns one operator and its operands into clauses. For a = b + c * 2 it is called with multiply,
// then add, then copy: c * 2 goes to a new register, b plus that to another, and the last one is
// copied to a.
void reduce(HuespeakParseFrame& f, int16_t op) {
  if (op == kHuespeakCopyOp) {
    if (f.operand_count < 2) {
      show_huespeak_message(kHuespeakAssignmentNeedsTwo);
      return;
    }
    const HuespeakTerm value = with_register(from_top(f, 0));
    // The target goes in unchanged, without with_register, so that a channel is still recognised
    // as a place to store.
    emit(kHuespeakCopyOp, from_top(f, 1), {value});
    --f.operand_count;  // the target stays as the assignment's value
  } else if (op >= 3 && op <= 6) {
    if (f.operand_count < 2) {
      show_huespeak_message(kHuespeakArithmeticNeedsTwo);
      return;
    }
    // The left operand lies one below the top. Subtract and divide depend on this order.
    const HuespeakTerm a = with_register(from_top(f, 1));
    const HuespeakTerm b = with_register(from_top(f, 0));
    const HuespeakTerm result = new_register();
    emit(op, result, {a, b});
    // Two operands leave and one result enters, so the slot written is known to be free.
    f.operand_count -= 2;
    f.operands[f.operand_count++] = result;
  } else if (op >= kCompoundFirst && op <= kCompoundLast) {
    if (f.operand_count < 2) {
      show_huespeak_message(kHuespeakCompoundNeedsTwo);
      return;
    }
    // The target is also read here, through a copy of its term with a scratch register; the term
    // on the stack stays untouched for the store that follows.
    const HuespeakTerm a = with_register(from_top(f, 1));
    const HuespeakTerm b = with_register(from_top(f, 0));
    const HuespeakTerm result = new_register();
    // Maps 21 to 24 onto 3 to 6, so 22 computes with subtract, op 4.
    emit(static_cast<int16_t>(op - 18), result, {a, b});
    emit(kHuespeakCopyOp, from_top(f, 1), {result});
    --f.operand_count;
  }
}

void apply_operator(int16_t op) {
  HuespeakParseFrame* f = frame_for_words();
  if (!f) return;
  // Reducing on equal precedence groups from the left: a - b - c becomes (a - b) - c. With = and *
  // pending, an incoming + reduces the * but leaves the =, which ranks lower.
  while (f->operator_count > 0 && precedence(f->pending[f->operator_count - 1]) >= precedence(op)) {
    const int16_t pending = f->pending[--f->operator_count];
    reduce(*f, pending);
  }
  if (op == kCloseOp) return;
  if (f->operator_count >= kHuespeakFrameSlots) {
    show_huespeak_message(kHuespeakTooManyOperators);
    return;
  }
  f->pending[f->operator_count++] = op;
}

void close_parse_frame() {
  CompilerState& s = state();
  HuespeakParseFrame* f = current_frame();
  if (!f) return;
  // Must come before the operands are counted, since pending operators still stand between the
  // frame and its final values.
  apply_operator(kCloseOp);
  if (f->kind == kFunctionFrame) {
    const int16_t n = f->argument_count;
    if (f->operand_count != n) show_huespeak_message(kHuespeakWrongArgumentCount);
    // Missing arguments read 0, so that a sentence applied despite the message stays defined.
    while (f->operand_count < n) f->operands[f->operand_count++] = HuespeakTerm{kHuespeakConstantKind, 0, 0, 0};
    HuespeakTerm args[3] = {};
    // Restores the written order: with two arguments, args[0] comes from depth 1 and args[1] from
    // depth 0.
    for (int i = 0; i < n; ++i) args[i] = with_register(from_top(*f, n - 1 - i));
    f->operand_count = static_cast<int16_t>(f->operand_count - n);
    const int16_t op = f->function_op;
    // A swap has no result, so nothing is handed to the frame below. Its operands keep their kind
    // and source, because the interpreter stores back into both.
    if (!f->yields_value) {
      emit(op, HuespeakTerm{}, {args[0], args[1]});
      --s.frame_count;
      return;
    }
    const HuespeakTerm result = new_register();
    if (n == 1) emit(op, result, {args[0]});
    else if (n == 2) emit(op, result, {args[0], args[1]});
    else emit(op, result, {args[0], args[1], args[2]});
    // The frame is popped before the push, so that current_frame() finds the enclosing one.
    --s.frame_count;
    if (HuespeakParseFrame* below = current_frame())
      push_operand(below, result);
    else
      show_huespeak_message(kHuespeakValueUnused);
    return;
  }
  // Taken before the pop. The outermost frame has nobody to hand its value to, so there any number
  // of operands passes and they are dropped.
  const bool has_below = s.frame_count > 1;
  if (has_below && f->operand_count != 1) show_huespeak_message(kHuespeakGroupNeedsOne);
  // An empty group counts as the constant 0, so the frame below still receives an operand.
  const HuespeakTerm value = f->operand_count > 0 ? f->operands[0] : HuespeakTerm{kHuespeakConstantKind, 0, 0, 0};
  --s.frame_count;
  if (has_below) push_operand(current_frame(), value);
}

void push_channel_operand(uint8_t kind, uint16_t source) { push_operand(frame_for_words(), HuespeakTerm{kind, 0, source, 0}); }
void push_register_operand(uint8_t number) { push_operand(frame_for_words(), register_term(number)); }
void push_number_operand(int16_t value) {
  push_operand(frame_for_words(), HuespeakTerm{kHuespeakConstantKind, 0, 0, value});
}

// Codes 16 to 63: image channels of the target and the underneath, and the colour constants.
bool push_named_operand(int16_t code) {
  // The three complements run backwards: codes 20, 21 and 22 give kinds 7, 6 and 5, which the
  // interpreter reads from red, green and blue.
  static constexpr uint8_t kChannelKinds[14] = {1, 2, 3, 4, 7, 6, 5, 8, 9, 10, 11, 12, 13, 14};
  if (code >= 16 && code <= 29) {
    push_channel_operand(kChannelKinds[code - 16], kHuespeakTargetSource);
  } else if (code >= 30 && code <= 43) {
    push_channel_operand(kChannelKinds[code - 30], kHuespeakUnderneathSource);
  } else if (code >= 44 && code <= 63) {
    // Codes 44 to 53 become kinds 22 to 31, the current colour, and 54 to 63 become 32 to 41, the
    // background colour.
    push_channel_operand(static_cast<uint8_t>(code - 22), 0);
  } else {
    switch (code) {
      case 64: push_channel_operand(17, 0); break;
      case 65: push_channel_operand(18, 0); break;
      case 80: push_channel_operand(19, 0); break;
      case 84: push_channel_operand(20, 0); break;
      case 85: push_channel_operand(21, 0); break;
      case 87: push_channel_operand(kHuespeakGrainKind, 0); break;
      case 88: push_channel_operand(kHuespeakDistanceKind, 0); break;
      case 89: push_channel_operand(kHuespeakAngleKind, 0); break;
      // Tells compile_word to look the code up among the functions instead.
      default: return false;
    }
  }
  return true;
}

bool open_function(int16_t code) {
  for (const FunctionWord& f : kFunctions) {
    if (f.code != code) continue;
    if (HuespeakParseFrame* frame = open_frame(kFunctionFrame)) {
      frame->argument_count = f.arguments;
      frame->function_op = f.op;
      // Swap is the one function that leaves no value for the frame below.
      frame->yields_value = f.op != kHuespeakSwapOp;
    }
    return true;
  }
  return false;
}

std::string text_of(const HuespeakWord& w) { return std::string(reinterpret_cast<const char*>(w.text + 1), w.text[0]); }

// False when the variable table cannot grow.
bool push_variable(const HuespeakWord& w) {
  // The first use of a name binds it to the next register and later uses find it again. Whether it
  // has been assigned is checked when the program runs, not here.
  CompilerState& s = state();
  const std::string name = text_of(w);
  for (const HuespeakVariable& v : s.variables)
    if (v.name == name) {
      push_register_operand(static_cast<uint8_t>(v.register_number));
      return true;
    }
  try {
    s.variables.push_back({static_cast<int16_t>(s.next_register++), name});
  } catch (...) {
    error_alert(kOutOfMemoryAlert);
    return false;
  }
  push_register_operand(static_cast<uint8_t>(s.variables.back().register_number));
  return true;
}

// False when the sentence ends here.
bool compile_word(const HuespeakWord& w) {
  // Indexed by code - 7: assignment, the four arithmetic ops, then their compound forms.
  static constexpr int16_t kOperatorOps[9] = {1, 3, 4, 5, 6, 21, 22, 23, 24};
  const int16_t code = w.code;
  switch (code) {
    case kHuespeakEndCode: close_parse_frame(); return false;
    // Inside a function this ends one argument and starts the next: closing hands the value to the
    // function frame, and the new frame collects the following one. At the outermost level it
    // starts a new statement.
    case 1: case 2:
      close_parse_frame();
      open_frame(code == 1 ? kStatementFrame : kSecondStatementFrame);
      return true;
    case 3: open_frame(kGroupFrame); return true;
    // Closes the group and, when a function frame lies directly beneath, the function too. In the
    // codes 67, 3, A, 2, B, 4, the 2 hands A down and opens a frame for B; the 4 hands B down and
    // closes the function, which emits op 9 with A and B.
    case 4:
      close_parse_frame();
      if (const HuespeakParseFrame* f = current_frame(); f && f->kind == kFunctionFrame) close_parse_frame();
      return true;
    case 5: return push_variable(w);
    case 6: push_number_operand(w.value); return true;
    default: break;
  }
  if (code >= 7 && code <= 15) {
    apply_operator(kOperatorOps[code - 7]);
    return true;
  }
  if (!push_named_operand(code)) open_function(code);
  return true;
}

}  // namespace

void begin_huespeak_messages() {
  CompilerState& s = state();
  s.next_register = 0;
  s.errors = 0;
  s.dialog_open = huespeak_dialog_window() != nullptr;
  if (!s.dialog_open) return;
  tbx_set_current_port(&huespeak_dialog_window()->port);
  // The font has to be set before advance_huespeak_word measures, or the messages would drift away
  // from the words as drawn.
  use_ui_font();
  s.word_left = static_cast<int16_t>(huespeak_item_bounds(kHuespeakSentenceItem).left + 4);
}

void advance_huespeak_word(const HuespeakWord& w) {
  CompilerState& s = state();
  // The same step as draw_sentence_box takes, width plus 1: a word 30 wide at 24 puts the next at
  // 55.
  if (s.dialog_open) s.word_left = static_cast<int16_t>(s.word_left + tbx_pstr_width(w.text) + 1);
}

void end_huespeak_messages() {
  if (!state().dialog_open) return;
  tbx_set_text_font(0);
  tbx_set_text_size(12);
}

int16_t huespeak_error_count() { return state().errors; }

void show_huespeak_message(int16_t n) {
  CompilerState& s = state();
  unsigned char text[256] = {};
  get_indexed_pstring(text, kHuespeakMessageList, n);
  if (s.dialog_open && huespeak_dialog_window()) {
    tbx_set_current_port(&huespeak_dialog_window()->port);
    use_ui_font();
    set_fore_color_packed(PackedRgb{0x000000});
    tbx_move_pen_to(s.word_left, static_cast<int16_t>(huespeak_item_bounds(kHuespeakSentenceItem).bottom - 2));
    tbx_draw_pstr(text);
    tbx_set_text_font(0);
    tbx_set_text_size(12);
    // Puts the interface font back, since the words still to come are measured with it.
    use_ui_font();
    ++s.errors;
    return;
  }
  error_alert_text(kHuespeakMessageList, n, nullptr);
}

bool compile_huespeak_sentence(ListHead& sentence, const HuespeakClause** program, int16_t* clause_count) {
  CompilerState& s = state();
  *program = nullptr;
  *clause_count = 0;
  ensure_word_list(sentence);
  if (list_head_empty(sentence)) return true;
  // The buffers are sized on the first non-empty sentence and reused, so a program handed out
  // earlier is overwritten by the next compilation.
  if (s.clauses.empty()) {
    s.clauses.resize(kHuespeakMaxClauses);
    s.frames.resize(kHuespeakMaxFrames);
  }
  s.clause_count = 0;
  s.frame_count = 0;
  s.refused = false;
  s.variables.clear();
  begin_huespeak_messages();
  open_frame(kStatementFrame);
  bool ended = false;
  for (ListNode* n = sentence.next; n != &sentence; n = n->next) {
    const HuespeakWord& w = *word_of(n);
    if (w.code >= 0 && w.code <= kHuespeakLastCode && !compile_word(w)) {
      ended = true;
      break;
    }
    // Advances after compiling, so that a message raised by a word appears under that word.
    advance_huespeak_word(w);
  }
  // A sentence without an end word still needs its frame closed, or its pending operators would
  // emit nothing.
  if (!ended) close_parse_frame();
  *program = s.clauses.data();
  *clause_count = s.clause_count;
  s.variables.clear();
  end_huespeak_messages();
  return s.errors == 0 && !s.refused;
}
