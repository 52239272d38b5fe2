/*
 * Writes changes of channel rows as binary session records and handles both commands in the modes
 * the script system asks for: registering, parsing text, printing, playing and describing. A click
 * enters at activate_channel_entry, which changes the canvas and then records; playing finds the
 * row by kind and index and goes through the same function. put_attributes and get_attributes
 * share one field order, which the describe mode has to follow too. A record is filled from the
 * row's present values, so a change must be made before it is recorded.
 */
#include "selection/channels/channel_list_records.h"
#include "selection/mask_channels.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "commands/control_binding.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/LayerMask.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_record.h"
#include "PicDB/picture_database.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "selection/channel_list.h"
#include "selection/channels/channel_lookup.h"

namespace {

constexpr int16_t kKindLabel = 428;
constexpr int16_t kIndexLabel = 429;
constexpr int16_t kOpacityLabel = 62;
constexpr int16_t kColourLabel = 65;
constexpr int16_t kNameLabel = 124;
constexpr int16_t kVisibilityLabel = 434;
constexpr int16_t kViewMaskedLabel = 505;
// The highest kind and index the text form accepts. Playing does not test against them; it looks
// the pair up in the list instead.
constexpr int16_t kLastTextKind = 3;
constexpr int16_t kLastIndex = 32;
constexpr uint32_t kDefaultColour = 0xFFFF0000;
// A length byte and up to 63 characters.
constexpr size_t kNameBytes = 64;

// The fields of a mask_attributes record after its header.
struct Attributes {
  int16_t kind = 0, index = 0;
  uint32_t colour = kDefaultColour;
  int16_t opacity = 0, visibility = 0, view_masked = -1, enabled = 1;
  unsigned char name[256] = {};
};

// The length byte and the characters, rounded up to an even count: 4 characters take 5 bytes and
// one of padding, 5 characters take 6 and none.
int32_t padded_name_bytes(const unsigned char* name) { return name[0] + 1 + ((name[0] + 1) % 2); }

void put_attributes(const Attributes& a, ScriptSession* session) {
  const ScriptRecordHeader header{kMaskAttributesOpcode, 0, kMaskAttributesLength + padded_name_bytes(a.name)};
  // The words before and after the colour are put separately because each put carries one format.
  // Header, first, colour and last make 8 + 4 + 4 + 8 = 24 bytes, which is kMaskAttributesLength.
  const int16_t first[2] = {a.kind, a.index};
  const int16_t last[4] = {a.opacity, a.visibility, a.view_masked, a.enabled};
  // Zeroed so that the padding byte is 0. The longest name, 255 characters, needs 256 bytes and
  // fits.
  unsigned char name[258] = {};
  std::memcpy(name, a.name, static_cast<size_t>(a.name[0]) + 1);
  // A given session alone gets the record, as when a text line is parsed; null sends the same
  // pieces in the same order to all sessions.
  if (session) {
    session_put_bytes(session, &header, 8, kScriptHeader);
    session_put_bytes(session, first, 4, kScriptWords);
    session_put_bytes(session, &a.colour, 4, kScriptColours);
    session_put_bytes(session, last, 8, kScriptWords);
    session_put_bytes(session, name, padded_name_bytes(a.name), kScriptRaw);
    return;
  }
  record_to_all_sessions(&header, 8, kScriptHeader);
  record_to_all_sessions(first, 4, kScriptWords);
  record_to_all_sessions(&a.colour, 4, kScriptColours);
  record_to_all_sessions(last, 8, kScriptWords);
  record_to_all_sessions(name, padded_name_bytes(a.name), kScriptRaw);
}

// Reads the fields; the name only as far as the record holds it, the rest of the record skipped.
bool get_attributes(ScriptSession* session, const ScriptRecordHeader* header, Attributes& a) {
  int16_t first[2] = {}, last[4] = {};
  if (session_get_bytes(session, first, 4, kScriptWords) != kSessionDelivered ||
      session_get_bytes(session, &a.colour, 4, kScriptColours) != kSessionDelivered ||
      session_get_bytes(session, last, 8, kScriptWords) != kSessionDelivered)
    return false;
  a.kind = first[0], a.index = first[1];
  a.opacity = last[0], a.visibility = last[1], a.view_masked = last[2], a.enabled = last[3];
  // The record's length counts its header, so what exceeds 24 is the name: a length of 30 leaves 6
  // bytes, room for 5 characters. Without a header the name comes out empty, and a length below 24
  // is refused.
  const int32_t rest = header ? header->length - kMaskAttributesLength : 0;
  if (rest < 0) return false;
  uint8_t tail[258] = {};
  const int32_t kept = std::min<int32_t>(rest, static_cast<int32_t>(sizeof tail));
  if (kept > 0 && session_get_bytes(session, tail, kept, kScriptRaw) != kSessionDelivered) return false;
  // Bytes beyond the buffer are read with no destination, so that the session still moves to the
  // end of the record.
  if (rest > kept && session_get_bytes(session, nullptr, rest - kept, kScriptRaw) != kSessionDelivered) return false;
  a.name[0] = 0;
  // The length byte comes from the record and may claim more than was read. A length of 9 needs 10
  // bytes; with 6 kept, the name is left empty instead of being copied past the data.
  if (kept > 0 && tail[0] + 1 <= kept) std::memcpy(a.name, tail, static_cast<size_t>(tail[0]) + 1);
  return true;
}

void set_entry_name(ChannelEntry* e, const unsigned char* name) {
  // Longer names are cut: one of 100 characters keeps its first 63.
  const size_t n = std::min<size_t>(name[0], kNameBytes - 1);
  e->name[0] = static_cast<unsigned char>(n);
  std::memcpy(e->name + 1, name + 1, n);
}

void set_entry_visible(canvas* c, ChannelEntry* e, bool visible) {
  // The record reads the visibility back from the row, so the change goes first.
  set_channel_visible(c, e, visible);
  record_mask_attributes(e);
}

}  // namespace

void record_select_mask(const canvas* c, const ChannelEntry* entry) {
  if (!c || c != current_canvas || !entry) return;
  const int32_t index = channel_entry_index(entry);
  if (index < 0) return;
  const ScriptRecordHeader header{kSelectMaskOpcode, 0, kSelectMaskLength};
  // The pair that select_mask_handler gives to find_channel_entry when the record is played.
  const int16_t words[2] = {static_cast<int16_t>(entry->kind), static_cast<int16_t>(index)};
  record_to_all_sessions(&header, 8, kScriptHeader);
  record_to_all_sessions(words, 4, kScriptWords);
}

void record_mask_attributes(const ChannelEntry* entry) {
  if (!entry) return;
  const int32_t index = channel_entry_index(entry);
  if (index < 0) return;
  // Fields the row's kind does not have go out with their defaults: view_masked, for one, stays -1
  // for everything but a canvas mask.
  Attributes a;
  a.kind = static_cast<int16_t>(entry->kind);
  a.index = static_cast<int16_t>(index);
  const MaskChannel* m = entry->mask;
  // The kind is tested before the cast, since only a layer mask row's mask may be read as a
  // LayerMask.
  if (m && entry->kind == kChannelEntryLayerMask) a.enabled = static_cast<const LayerMask*>(m)->enabled;
  if (m && (entry->kind == kChannelEntryCanvasMask || entry->kind == kChannelEntryLayerMask)) {
    a.colour = m->overlay_colour;
    a.opacity = static_cast<int16_t>(m->overlay_opacity);
  }
  if (m && entry->kind == kChannelEntryCanvasMask) a.view_masked = m->flags;
  a.visibility = channel_visible(current_canvas, entry) ? 1 : 0;
  std::memcpy(a.name, entry->name, static_cast<size_t>(entry->name[0]) + 1);
  put_attributes(a, nullptr);
}

void activate_channel_entry(canvas* c, ChannelEntry* entry, bool in_eye_box) {
  if (!c || !entry) return;
  if (in_eye_box) {
    set_entry_visible(c, entry, !channel_visible(c, entry));
    return;
  }
  if (c->current_channel == entry || entry->selected) return;
  // A layer mask or a layer's mask channel is only shown, with the other rows left as they are;
  // the hiding is for the image and the canvas channels.
  if (!channel_visible(c, entry)) {
    // The image and the canvas channels take turns: one of them shows alone.
    if (entry->kind == kChannelEntryCanvas || entry->kind == kChannelEntryCanvasMask)
      for (ListNode* n = c->channels.next; n && n != &c->channels; n = n->next)
        if (auto* other = reinterpret_cast<ChannelEntry*>(n); other->kind == kChannelEntryCanvasMask)
          set_channel_visible(c, other, false);
    // These changes go through set_channel_visible and not set_entry_visible, so no
    // mask_attributes record is asked for here. Playing the select_mask record calls this function
    // again and repeats them.
    set_channel_visible(c, entry, true);
    // Row 0 is the composite image, which gives way to a canvas mask.
    if (entry->kind == kChannelEntryCanvasMask) set_channel_visible(c, channel_entry_at(c, 0), false);
  }
  select_channel(c, entry);
  record_select_mask(c, entry);
}

bool select_mask_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  int16_t words[2] = {};
  switch (mode) {
    case kScriptRegister:
      // Registration functions answer 0 for success; the command counts as registered only when
      // both its name and its opcode are.
      return register_script_command_name("select_mask", select_mask_handler) == 0 &&
             register_script_opcode(kSelectMaskOpcode, select_mask_handler, kOpcodeNeedsDocument) == 0;
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      // The whole line must parse before anything is put, so a bad line leaves no partial record
      // in the session.
      if (!script_parse_short_arg(cursor, "mask_type", &words[0], 0, kLastTextKind) ||
          !script_parse_short_arg(cursor, "index", &words[1], 0, kLastIndex) || !script_expect_end_of_line(cursor))
        return false;
      const ScriptRecordHeader header{kSelectMaskOpcode, 0, kSelectMaskLength};
      return session_put_bytes(session, &header, 8, kScriptHeader) && session_put_bytes(session, words, 4, kScriptWords);
    }
    case kScriptPrint:
    case kScriptPlay: {
      if (session_get_bytes(session, words, 4, kScriptWords) != kSessionDelivered) return false;
      if (mode == kScriptPrint) {
        char line[64];
        std::snprintf(line, sizeof line, "select_mask mask_type %d index %d\n", words[0], words[1]);
        script_print_line(line);
        return true;
      }
      canvas* c = current_canvas;
      ChannelEntry* e = find_channel_entry(static_cast<uint32_t>(words[0]), words[1]);
      // A row this document does not have is passed over with true, so the missing row does not
      // count as a failure.
      if (!c || !e) return true;
      // Taken before the call, which returns early for the current channel and records nothing.
      // The record is then made here, so that a played selection is recorded in that case too.
      const bool was_selected = c->current_channel == e;
      activate_channel_entry(c, e, false);
      if (was_selected) record_select_mask(c, e);
      redraw_bound_controls(kChannelListControl, false);
      return true;
    }
    case kScriptDescribe:
      // The position is taken before each read, so that it points at the start of the field
      // described. The reads must keep the order of the record.
      describe_script_short_param(kKindLabel, session_tell(session), 0, kLastTextKind);
      if (session_get_bytes(session, &words[0], 2, kScriptWords) != kSessionDelivered) return false;
      describe_script_short_param(kIndexLabel, session_tell(session), 0, kLastIndex);
      return session_get_bytes(session, &words[1], 2, kScriptWords) == kSessionDelivered;
    default:
      return true;
  }
}

bool mask_attributes_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  Attributes a;
  switch (mode) {
    case kScriptRegister:
      return register_script_command_name("mask_attributes", mask_attributes_handler) == 0 &&
             register_script_opcode(kMaskAttributesOpcode, mask_attributes_handler, kOpcodeNeedsDocument) == 0;
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      int16_t red = 0, green = 0, blue = 0;
      // The text has the name first and the colour as three numbers, while the record has the
      // colour in one value and the name last. Arguments are read in the order the print mode
      // writes them.
      if (!script_parse_quoted_pstring(cursor, a.name) ||
          !script_parse_short_arg(cursor, "mask_type", &a.kind, 0, kLastTextKind) ||
          !script_parse_short_arg(cursor, "index", &a.index, 0, kLastIndex) ||
          !script_parse_short_arg(cursor, "red", &red, 0, 255) || !script_parse_short_arg(cursor, "green", &green, 0, 255) ||
          !script_parse_short_arg(cursor, "blue", &blue, 0, 255))
        return false;
      // The opacity is any 16-bit value (the limits turned off).
      int32_t opacity = 0;
      if (!script_parse_long_arg(cursor, "opacity", &opacity, 1, 0) ||
          !script_parse_short_arg(cursor, "visibility", &a.visibility, 0, 1) ||
          !script_parse_short_arg(cursor, "viewMasked", &a.view_masked, 0, 1) ||
          !script_parse_short_arg(cursor, "enabled", &a.enabled, 0, 1) || !script_expect_end_of_line(cursor))
        return false;
      // The narrowing keeps the low 16 bits: 65535 becomes -1 here, and the cast to unsigned when
      // the record is played makes it 65535 again.
      a.opacity = static_cast<int16_t>(opacity);
      // Red 255, green 128 and blue 0 give 0x00FF8000; the top byte stays 0.
      a.colour = static_cast<uint32_t>(red) << 16 | static_cast<uint32_t>(green) << 8 | static_cast<uint32_t>(blue);
      put_attributes(a, session);
      return true;
    }
    case kScriptPrint: {
      if (!get_attributes(session, header, a)) return false;
      char line[800];
      const std::string name = quoted_script_pstring(a.name);
      std::snprintf(line, sizeof line,
                    "mask_attributes %s mask_type %d index %d red %d green %d blue %d opacity %d visibility %d "
                    "viewMasked %d enabled %d\n",
                    name.c_str(), a.kind, a.index, static_cast<int>((a.colour >> 16) & 0xFF),
                    static_cast<int>((a.colour >> 8) & 0xFF), static_cast<int>(a.colour & 0xFF), a.opacity,
                    a.visibility ? 1 : 0, a.view_masked, a.enabled);
      script_print_line(line);
      return true;
    }
    case kScriptPlay: {
      if (!get_attributes(session, header, a)) return false;
      canvas* c = current_canvas;
      ChannelEntry* e = find_channel_entry(static_cast<uint32_t>(a.kind), a.index);
      if (!c || !e) return true;
      // The eye path toggles, so it is taken only when the recorded visibility differs from the
      // present one; otherwise playing the record would flip a row that is already right.
      if ((a.visibility != 0) != channel_visible(c, e)) activate_channel_entry(c, e, true);
      MaskChannel* m = e->mask;
      // The undo record takes the old flags, opacity, colour and name, so it has to be filled
      // before the assignments below. The other kinds of row get none.
      if (m && (e->kind == kChannelEntryCanvasMask || e->kind == kChannelEntryLayerMask) &&
          begin_undo_record(c, undo_mask_attributes, kMaskAttributesOpcode, false)) {
        UndoRecord* r = newest_undo_record(c);
        r->owner = c;
        r->channel = m;
        r->channel_flags = m->flags;
        r->channel_opacity = static_cast<int16_t>(m->overlay_opacity);
        r->channel_colour = m->overlay_colour;
        std::memcpy(r->channel_name, m->name, kNameBytes);
      }
      if (m && (e->kind == kChannelEntryCanvasMask || e->kind == kChannelEntryLayerMask)) {
        m->overlay_colour = a.colour;
        m->overlay_opacity = static_cast<uint16_t>(a.opacity);
      }
      if (m && e->kind == kChannelEntryCanvasMask) {
        // The flag is kept as 0 or 1, so that the comparison below sees a real change and not just
        // another nonzero value.
        const uint8_t wanted = a.view_masked ? 1 : 0;
        // A changed flag inverts the mask's pixels themselves, and the thumbnail made from the old
        // ones is forgotten. With an equal flag the pixels must stay, as a second inversion would
        // undo the first.
        if (m->flags != wanted)
          if (IPictureDatabase* db = m->mask_plane.database(); db && db->IsValid()) {
            db->invert_mask_database(c->height, c->width);
            forget_mask_thumbnail(m);
          }
        m->flags = wanted;
        // The mask keeps its own copy of the name beside the row's, cut to the same 63 characters
        // as in set_entry_name.
        const size_t n = std::min<size_t>(a.name[0], kNameBytes - 1);
        m->name[0] = static_cast<unsigned char>(n);
        std::memcpy(m->name + 1, a.name + 1, n);
      }
      set_entry_name(e, a.name);
      // Made after the mask and the row have their new values, which it reads back.
      record_mask_attributes(e);
      // For a layer's masks only the marquee's area is updated; for the image and the canvas masks
      // the whole window is redrawn.
      if (e->kind == kChannelEntryLayerMaskChannel || e->kind == kChannelEntryLayerMask)
        update_canvas_area(c, c->selection_state.marquee);
      else
        c->invalidate_window();
      if (e->kind != kChannelEntryLayerMask) redraw_bound_controls(kChannelListControl, false);
      set_document_changed(c->document_changed, true);
      return true;
    }
    case kScriptDescribe: {
      int16_t word = 0;
      describe_script_short_param(kKindLabel, session_tell(session), 0, kLastTextKind);
      if (session_get_bytes(session, &word, 2, kScriptWords) != kSessionDelivered) return false;
      describe_script_short_param(kIndexLabel, session_tell(session), 0, kLastIndex);
      if (session_get_bytes(session, &word, 2, kScriptWords) != kSessionDelivered) return false;
      // The range covers the 24 bits of red, green and blue that the text form can set.
      describe_script_long_param(kColourLabel, session_tell(session), 0, 0x00FFFFFF);
      if (session_get_bytes(session, &a.colour, 4, kScriptColours) != kSessionDelivered) return false;
      // A minimum of 1 above a maximum of 0 means no limits, as in the parse mode.
      describe_script_short_param(kOpacityLabel, session_tell(session), 1, 0);
      if (session_get_bytes(session, &word, 2, kScriptWords) != kSessionDelivered) return false;
      describe_script_short_param(kVisibilityLabel, session_tell(session), 0, 1);
      if (session_get_bytes(session, &word, 2, kScriptWords) != kSessionDelivered) return false;
      describe_script_short_param(kViewMaskedLabel, session_tell(session), 0, 1);
      if (session_get_bytes(session, &word, 2, kScriptWords) != kSessionDelivered) return false;
      // The enabled word is read without a description, to bring the session to the start of the
      // name.
      if (session_get_bytes(session, &word, 2, kScriptWords) != kSessionDelivered) return false;
      const int32_t rest = header ? header->length - kMaskAttributesLength : 0;
      describe_script_data_block(kNameLabel, session_tell(session), rest);
      // The name's bytes are skipped rather than kept; a record without any is complete at this
      // point.
      return rest <= 0 || session_get_bytes(session, nullptr, rest, kScriptRaw) == kSessionDelivered;
    }
    default:
      return true;
  }
}
