#include "files/open_flow.h"

#include <cstring>
#include <fstream>

#include "app/dialogs/alerts.h"
#include "app/files/folder_refs.h"
#include "app/text/string_lists.h"
#include "document/tree/canvas.h"
#include "files/doc_file_types.h"
#include "files/saved_sf_state.h"
#include "tbx_file.h"
#include "tbx_stdfile.h"

namespace {

constexpr int16_t kOpenDialogTemplate = 1620;

std::string full_path_of(const FileSpec& spec) {
  char folder[1024] = {};
  if (tbx_folder_path(spec.parentId, spec.volume, folder, sizeof folder) != 0) return {};
  std::string path = folder;
  if (path.empty() || path.back() != kPathSeparator) path.push_back(kPathSeparator);
  path.append(reinterpret_cast<const char*>(spec.name + 1), spec.name[0]);
  return path;
}

uint32_t file_type_of(const FileSpec& spec) {
  TbxFileInfo info;
  uint32_t type = tbx_get_file_info(&spec, &info) == 0 ? info.type : 0;
  file_type_from_extension(TQZStringUTF8(std::string(reinterpret_cast<const char*>(spec.name + 1), spec.name[0])),
                           &type);
  return type;
}

// The readers of the formats: the native reader and the foreign-format readers are their own
// Parts' and not part of this program yet, so no format can be read.
canvas* read_by_code(int16_t /*code*/, std::ifstream& /*in*/, const std::string& /*path*/,
                     const OpenRequest& /*request*/) {
  return nullptr;
}

// The open dialog; false when cancelled.
bool choose_file(FileSpec& spec, const OpenRequest& request) {
  SavedSFState* state = saved_sf_state();
  SavedFolderSlot* slot =
      state ? &state->Slot(request.native_only ? kNativeOpenDialogFolderSlot : kOpenDialogFolderSlot) : nullptr;
  if (slot && slot->volume != 0) state->SetRemembered(slot->volume, slot->folder_id);
  unsigned char own_prompt[256] = {0};
  const unsigned char* prompt = request.prompt;
  if (!prompt) {
    get_indexed_pstring(own_prompt, kOpenPromptList, kOpenPromptItem);
    prompt = own_prompt;
  }
  uint32_t types[13];
  int16_t count = 0;
  if (request.native_only) {
    types[count++] = kDocFileTypes[0].os_type;
  } else {
    for (const DocFileTypeRow& row : kDocFileTypes)
      if (row.open_dialog) types[count++] = row.os_type;
  }
  tbx_set_file_dialog_types(1, 0, types);
  TbxFileReply reply;
  tbx_standard_get_file(ShortPoint{40, 40}, prompt, nullptr, count, types, &reply, kOpenDialogTemplate, nullptr);
  if (!reply.good) return false;
  int16_t volume = 0;
  uint32_t folder = 0;
  tbx_get_open_file_location(reply.workingFolder, &volume, &folder);
  if (slot && state) *slot = state->Remembered();
  spec.volume = volume;
  spec.parentId = folder;
  std::memcpy(spec.name, reply.name, std::min<size_t>(reply.name[0], kTbxFileSpecNameMax) + 1);
  spec.name[0] = static_cast<unsigned char>(std::min<int>(reply.name[0], kTbxFileSpecNameMax));
  return true;
}

}  // namespace

bool open_by_type(const FileSpec& spec, const OpenRequest& request, canvas** out, int16_t* out_code) {
  if (out) *out = nullptr;
  const int16_t code = doc_file_type_of_ostype(file_type_of(spec));
  if (code == -1) {
    if (request.report_errors) error_alert(kAlertCannotOpen);
    return false;
  }
  if (out_code) *out_code = code;
  const std::string path = full_path_of(spec);
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (request.report_errors) error_alert(kAlertCannotOpen);
    return false;
  }
  canvas* c = read_by_code(code, in, path, request);
  if (!c) {
    // The readers report what they found wrong; none reads this format yet.
    if (request.report_errors) error_alert(kAlertCannotOpen);
    return false;
  }
  c->set_path(path);
  if (request.path) c->set_file_name(*request.path);
  if (c->file_info) c->file_info->SetType(code);
  if (c->resolution < 0.2f) c->resolution = 72.0f;
  if (out) *out = c;
  return true;
}

canvas* open_document(FileSpec* given, const OpenRequest& request) {
  FileSpec spec = given ? *given : FileSpec{};
  if (!given || (request.for_place && given->name[0] == 0)) {
    if (!choose_file(spec, request)) return nullptr;
    if (request.for_place) {
      if (given) *given = spec;
      if (request.path) *request.path = std::string(reinterpret_cast<const char*>(spec.name + 1), spec.name[0]);
      return kChoseForPlace;
    }
  }
  canvas* c = nullptr;
  if (!open_by_type(spec, request, &c, nullptr)) {
    release_cruiser(c);
    return nullptr;
  }
  return c;
}
