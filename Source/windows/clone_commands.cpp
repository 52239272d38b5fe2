#include "windows/clone_commands.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "QZCharset.h"
#include "QZStringUTF8.h"
#include "Tiles/tile_manager.h"
#include "app/dialogs/alerts.h"
#include "app/dialogs/progress_stack.h"
#include "app/files/preference_fields.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/pstring_helpers.h"
#include "app/text/string_lists.h"
#include "brushes/controls/brush_control_settings.h"
#include "color/CMDocument.h"
#include "commands/CommandInvocation.h"
#include "commands/clone_source_records.h"
#include "commands/document_menus.h"
#include "document/compositing/layer_composite.h"
#include "document/layers/composited_rows.h"
#include "document/tree/DocFileInfo.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/cruiser.h"
#include "document/tree/document_globals.h"
#include "files/file_paths.h"
#include "files/open_utilities.h"
#include "PicDB/picture_database.h"
#include "paint/brush_host.h"
#include "paint/clone_points.h"
#include "scripts/pstring_records.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_paths.h"
#include "scripts/session_script.h"
#include "tbx_memory.h"
#include "TbxEventRecord.h"
#include "tools/tool.h"
#include "tools/toolbox/tool_selection.h"
#include "windows/document_lifecycle.h"
#include "windows/view_toggles.h"

namespace {

constexpr int32_t kCloneTileSide = 240;
// Labels of the parameters in the describe pass (string list 24).
constexpr int16_t kClearImageLabel = 507;
constexpr int16_t kTracingPaperLabel = 508;
constexpr int16_t kSwitchBrushLabel = 509;
constexpr int16_t kCloneColorLabel = 15;
constexpr int16_t kDocumentNameLabel = 93;
constexpr uint16_t kCloneOpenPreconditions = kOpcodeNeedsDocument;

constexpr const char* kQuickCloneKeywords[4] = {"clear_image", "tracing_paper", "switch_brush", "clone_color"};

// The new document of the source's size, paper and storage settings; null after its alert.
canvas* create_clone_canvas(canvas* source) {
  std::wstring name;
  make_clone_name(utf8_to_w(source->file_name), name);
  const std::string path = source->folder_path() + w_to_utf8(name);
  canvas* c = create_document_canvas(source->width, source->height, path, source->resolution,
                                     source->resolution_units[0], source->resolution_units[1],
                                     source->resolution_units[2], source->paper_colour, true);
  set_cursor_by_id(-1, 0);
  if (!c) {
    error_alert(kCloneNoCanvasAlert);
    return nullptr;
  }
  c->header_word_a = source->header_word_a;
  c->native_option = source->native_option;
  c->header_word_b = 7;
  std::copy(std::begin(source->resolution_units), std::end(source->resolution_units),
            std::begin(c->resolution_units));
  if (source->file_info) {
    if (!c->file_info) c->file_info = new DocFileInfo;
    c->file_info->SetType(source->file_info->file_type);
  }
  c->paper_name = source->paper_name;
  // The copied pixels keep their meaning only in the source's profile: on the default one a
  // clone of a document in another profile would show and save every colour shifted.
  if (c->colour_document && source->colour_document) c->colour_document->TakeProfileOf(*source->colour_document);
  return c;
}

// The square block the copy goes through: as large as memory allows, 240 pixels on a side at
// most, halved until it can be had. Null (side 0) when not even one pixel can.
uint32_t* allocate_clone_block(int32_t& side) {
  for (side = kCloneTileSide; side >= 1; side /= 2) {
    const int32_t bytes = side * side * 4;
    if (!ITileManager::instance().memory_prep(static_cast<uint64_t>(bytes))) continue;
    if (void* block = tbx_alloc_block(bytes)) return static_cast<uint32_t*>(block);
  }
  side = 0;
  return nullptr;
}

// The source's composite, opaque, into the clone's colour plane; false (the clone released,
// alert 11 shown) when no block can be had.
bool copy_composite(canvas* source, canvas* clone) {
  int32_t side = 0;
  uint32_t* block = allocate_clone_block(side);
  if (!block) {
    error_alert(kOutOfMemoryAlert);
    release_cruiser(clone);
    return false;
  }
  unsigned char title[256] = {};
  get_indexed_pstring(title, kCloneTextList, kCloneProgressTitleItem);
  begin_progress(title);
  reset_layer_pick_cache();
  IPictureDatabase* target = clone->plane_database(plane_colour);
  const int32_t height = source->height, width = source->width;
  for (int32_t y = 0; y < height; y += side) {
    const int32_t rows = std::min(side, height - y);
    for (int32_t x = 0; x < width; x += side) {
      const int32_t columns = std::min(side, width - x);
      const ShortRect area{static_cast<int16_t>(y), static_cast<int16_t>(x), static_cast<int16_t>(y + rows),
                           static_cast<int16_t>(x + columns)};
      composite_area(source, block, static_cast<int16_t>(rows), static_cast<int16_t>(columns), area);
      for (int32_t r = 0; r < rows; ++r) {
        uint32_t* row = block + static_cast<size_t>(r) * static_cast<size_t>(columns);
        for (int32_t i = 0; i < columns; ++i) row[i] |= 0xFF000000u;
        target->pb_put(static_cast<int16_t>(y + r), static_cast<int16_t>(x), static_cast<int16_t>(columns), row);
      }
    }
    const int64_t done = static_cast<int64_t>(y) * 65536 / height;
    set_progress(static_cast<uint16_t>(std::min<int64_t>(done, 0xFFFF)), false);
  }
  fill_plane_edges(clone);
  end_progress();
  tbx_free_block(block);
  return true;
}

// Makes the clone of the current document (after making it the clone source), its composite
// copied unless blank; null when it could not be made.
canvas* make_clone(bool blank) {
  canvas* source = current_canvas;
  set_clone_source_to_current();
  canvas* clone = create_clone_canvas(source);
  if (!clone) return nullptr;
  if (!blank && !copy_composite(source, clone)) return nullptr;
  return clone;
}

void record_quick_clone() {
  const uint8_t options = quick_clone_options();
  const int16_t values[4] = {
      static_cast<int16_t>((options & kQuickCloneClearImage) ? 1 : 0),
      static_cast<int16_t>((options & kQuickCloneTracingPaper) ? 1 : 0),
      static_cast<int16_t>((options & kQuickCloneSwitchBrush) ? 1 : 0),
      static_cast<int16_t>((options & kQuickCloneCloneColor) ? 1 : 0),
  };
  const ScriptRecordHeader header{kQuickCloneOpcode, 0, kQuickCloneRecordLength};
  record_to_all_sessions(&header, kRecordHeaderBytes, kScriptHeader);
  record_to_all_sessions(values, sizeof values, kScriptWords);
}

void record_current_document_opened() {
  unsigned char name[256] = {};
  clone_source_record_name(current_canvas, name);
  record_clone_open(name);
}

// The destination opened (chosen in the open dialog without a file) after the current document
// became the clone source, and recorded as "clone_open" alone: the open's own records ("open",
// the "change_file" of its window) played ahead of it would make the destination current first,
// or front a destination already open, and "clone_open" would then clone it from itself.
bool open_clone_destination(const FileRef* ref) {
  set_clone_source_to_current();
  const uint8_t suspended = suspend_recording();
  const bool opened = open_document_for_command(ref, false, true, true);
  set_recording_suspended(suspended);
  if (opened) record_current_document_opened();
  return opened;
}

void clone_forwarding() {
  if (current_canvas) open_clone_destination(nullptr);
}

bool open_named_clone_destination(const unsigned char* name) {
  FileRef ref{};
  return file_ref_in_user_folder(&ref, name) == 0 && open_clone_destination(&ref);
}

// The clone's window, opened and made current without the "change_file" that making a document
// current records: the clone's own record makes and fronts the clone when played, and a
// "change_file" ahead of it would front an open document of the clone's name (a clone made
// earlier in the run), which would then be cloned in place of the original.
bool open_clone_window(canvas* clone) {
  const uint8_t suspended = suspend_recording();
  const bool opened = open_document_window(clone, false, "");
  set_recording_suspended(suspended);
  return opened;
}

bool read_words(ScriptSession* session, int16_t* values, int32_t count) {
  return session_get_bytes(session, values, count * 2, kScriptWords) == 0;
}

}  // namespace

void set_clone_source_to_current() {
  make_clone_source(current_canvas);
  // Off through the toggle, so that its menu check, its button and the documents follow.
  if (tracing_paper_shown) toggle_tracing_paper(true);
}

std::wstring& make_clone_name(const std::wstring& source, std::wstring& result) {
  std::wstring text;
  get_indexed_wstring(text, kCloneTextList, kCloneNameTemplateItem);
  if (const size_t at = text.find(L"%s"); at != std::wstring::npos) text.replace(at, 2, source);
  if (text.size() > kCloneNameMaxLength)
    text = text.substr(0, kCloneNameKept) + L"..." + text.substr(text.size() - kCloneNameKept);
  result = text;
  return result;
}

void record_clone_open(const unsigned char* name) { record_pstring(kCloneOpenOpcode, name); }

void quick_clone(bool clear_image, bool tracing_paper, bool switch_brush, bool clone_color) {
  if (!current_canvas) return;
  canvas* clone = make_clone(clear_image);
  if (!clone || !open_clone_window(clone)) return;
  if (tracing_paper && !tracing_paper_shown) toggle_tracing_paper(false);
  if (switch_brush) select_tool(Vantyr::Brisal::Tools::kClonerTool);
  // The option is asked of the record the toggle flips, the user's brush: under a tool painting
  // with a variant of its own (the eraser, the rubber stamp) that variant's option would be off,
  // and the toggle would turn the user's option off when it was on.
  else if (clone_color && !current_brush_variant.clone_sample) toggle_use_clone_color();
  record_quick_clone();
}

void clone_document() {
  if (!current_canvas) return;
  canvas* clone = make_clone(false);
  if (!clone || !open_clone_window(clone)) return;
  record_opcode(kCloneOpcode);
}

bool quick_clone_command(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  switch (mode) {
    case kScriptRegister:
      if (register_script_command_name("quick_clone", quick_clone_command) != 0 ||
          register_script_opcode(kQuickCloneOpcode, quick_clone_command, kOpcodeNeedsDocument) != 0)
        return false;
      set_script_opcode_flags(kQuickCloneOpcode, kOpcodeSwitchesDocument);
      return true;
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      if (!cursor) return false;
      int16_t values[4] = {};
      for (int i = 0; i < 4; ++i)
        if (!script_parse_short_arg(cursor, kQuickCloneKeywords[i], &values[i], 0, 1)) return false;
      if (!script_expect_end_of_line(cursor)) return false;
      ScriptSession* target = cursor->session ? cursor->session : session;
      const ScriptRecordHeader header{kQuickCloneOpcode, 0, kQuickCloneRecordLength};
      session_put_bytes(target, &header, kRecordHeaderBytes, kScriptHeader);
      session_put_bytes(target, values, sizeof values, kScriptWords);
      return true;
    }
    case kScriptPrint: {
      int16_t v[4] = {};
      if (!read_words(session, v, 4)) return false;
      script_print_line("quick_clone clear_image " + std::to_string(v[0]) + " tracing_paper " + std::to_string(v[1]) +
                        " switch_brush " + std::to_string(v[2]) + " clone_color " + std::to_string(v[3]) + "\n");
      return true;
    }
    case kScriptPlay: {
      int16_t v[4] = {};
      if (!read_words(session, v, 4)) return false;
      quick_clone(v[0] == 1, v[1] == 1, v[2] == 1, v[3] == 1);
      return true;
    }
    case kScriptDescribe: {
      const int16_t labels[4] = {kClearImageLabel, kTracingPaperLabel, kSwitchBrushLabel, kCloneColorLabel};
      for (int16_t label : labels) {
        describe_script_short_param(label, session_tell(session), 0, 1);
        int16_t value = 0;
        if (!read_words(session, &value, 1)) return false;
      }
      return true;
    }
    default:
      return true;
  }
}

bool clone_open_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  unsigned char name[256] = {};
  switch (mode) {
    case kScriptRegister:
      if (register_script_command_name("clone_open", clone_open_command) != 0 ||
          register_script_opcode(kCloneOpenOpcode, clone_open_command, kCloneOpenPreconditions) != 0)
        return false;
      set_script_opcode_flags(kCloneOpenOpcode, kOpcodeSwitchesDocument);
      return true;
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      if (!cursor || !script_parse_paths_line(cursor, {name})) return false;
      session_put_pstring_record(cursor->session ? cursor->session : session, kCloneOpenOpcode, name);
      return true;
    }
    case kScriptPrint:
      if (!session_get_pstring_payload(session, header, name)) return false;
      script_print_path_line(name, [](const std::string& text) { return "clone_open " + text + "\n"; });
      return true;
    case kScriptPlay:
      if (!session_get_pstring_payload(session, header, name)) return false;
      open_named_clone_destination(name);
      return true;
    case kScriptDescribe:
      describe_script_data_block(kDocumentNameLabel, session_tell(session),
                                 header ? header->length - kRecordHeaderBytes : 0);
      return session_get_pstring_payload(session, header, name);
    default:
      return true;
  }
}

bool clone_command(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  switch (mode) {
    case kScriptRegister:
      if (register_script_command_name("clone", clone_command) != 0 ||
          register_script_opcode(kCloneOpcode, clone_command, kOpcodeNeedsDocument) != 0)
        return false;
      set_script_opcode_flags(kCloneOpcode, kOpcodeSwitchesDocument);
      return true;
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      if (!cursor || !script_expect_end_of_line(cursor)) return false;
      session_put_opcode(cursor->session ? cursor->session : session, kCloneOpcode);
      return true;
    }
    case kScriptPrint:
      script_print_line("clone\n");
      return true;
    case kScriptPlay:
      clone_document();
      return true;
    default:
      return true;
  }
}

void quick_clone_action(CommandInvocation*) {
  const uint8_t options = quick_clone_options();
  quick_clone(options & kQuickCloneClearImage, options & kQuickCloneTracingPaper, options & kQuickCloneSwitchBrush,
              options & kQuickCloneCloneColor);
}

void clone_menu_action(CommandInvocation* invocation) {
  if (invocation && (invocation->modifiers & kTbxCmdKey)) clone_forwarding();
  else clone_document();
}

void clone_forwarding_action(CommandInvocation*) { clone_forwarding(); }
