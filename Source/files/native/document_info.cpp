/*
 * Writes the document's own settings as a run of tagged resources into an open section. Most
 * values come from a builder that returns a handle, which is written and freed in one step;
 * records of fixed layout are filled into byte buffers, converted there and written. Optional
 * parts are left out when the document has nothing for them. The order of the calls is the order
 * in the file. Writing is not free of effects on the document: its auto-painting copy may be
 * refreshed on the way.
 */
#include "files/native/document_info.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "brushes/auto_painting_settings.h"
#include "color/CMDocument.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_grid_records.h"
#include "document/tree/document_globals.h"
#include "effects/annotations/annotations.h"
#include "effects/emap_impasto.h"
#include "effects/impasto_lighting_records.h"
#include "effects/mosaic/mosaic_model.h"
#include "files/document_preview.h"
#include "files/native/native_records.h"
#include "files/native/riff_data_stream.h"
#include "files/native/riff_resources.h"
#include "files/native/riff_stream_state.h"
#include "tbx_memory.h"
#include "view/overlay_records.h"

namespace {

// The names are length-prefixed: the first byte counts the characters after it, 7 for Preview, and
// must be changed together with the text.
const unsigned char kPreviewName[] = "\x07Preview";
// The literal is split because C is a hexadecimal digit and would otherwise be read as part of the
// \x09 escape; the same holds for the A of Annotations.
const unsigned char kCompositeName[] = "\x09" "Composite";
const unsigned char kPaperColorName[] = "\x0BPaper Color";
const unsigned char kPaperTextureName[] = "\x0DPaper Texture";
const unsigned char kAnnotationsName[] = "\x0B" "Annotations";
const unsigned char kNoteName[] = "\x09Note Text";

// Takes over the handle and frees it once written, so callers must not use it afterwards. A null
// handle writes no resource, which lets a builder's result be passed on untested.
void add(RiffStreamState* s, TbxHandle h, uint32_t type, const unsigned char* name = nullptr) {
  if (!h) return;
  riff_write_handle_resource(s, h, type, 0, name);
  tbx_free_handle(h);
}

// Unlike a null handle, an empty vector still produces a resource, one of length 0.
void add_bytes(RiffStreamState* s, const std::vector<uint8_t>& bytes, uint32_t type,
               const unsigned char* name = nullptr) {
  riff_write_resource(s, bytes.data(), static_cast<int32_t>(bytes.size()), type, 0, name);
}

}  // namespace

void write_document_info_resources(canvas* doc, RiffStreamState* s, bool include_previews) {
  if (!doc || !s) return;
  if (include_previews) {
    add(s, build_document_preview(doc), fourcc("RETP"), kPreviewName);
    mystringbuf buffer;
    if (write_composite_jpeg(doc, &buffer)) {
      // The JPEG is the part of the buffer filled so far, from its base to the put position.
      const char* start = buffer.pbase();
      riff_write_resource(s, start, static_cast<int32_t>(buffer.pptr() - start), fourcc("TJPG"), 0, kCompositeName);
    }
  }
  const uint32_t paper = doc->paper_colour;
  riff_write_resource(s, &paper, 4, fourcc("PCOL"), 0, kPaperColorName);
  if (!doc->paper_texture.empty()) add_bytes(s, doc->paper_texture, fourcc("KWPG"), kPaperTextureName);
  // The canvas keeps its annotations resource even when it has none.
  add(s, build_annotation_resource(*doc), fourcc("ANNO"), kAnnotationsName);
  add(s, build_note_record(doc->note), fourcc("NOTE"), kNoteName);
  add(s, build_link_record(doc->link_text), fourcc("INET"));
  // The canvas's selection paths are not kept: a canvas section with paths is what files of an
  // earlier version hold, and reading one asks whether to turn them into shape layers.
  WrapFields wrap;
  // The four stored wrap values are, in order, the mode, the offset and the two remaining values.
  wrap.on = doc->wrap_around;
  wrap.mode = doc->wrap_values[0];
  wrap.offset = doc->wrap_values[1];
  wrap.values[0] = doc->wrap_values[2];
  wrap.values[1] = doc->wrap_values[3];
  add(s, build_wrap_record(wrap), fourcc("WRAP"));
  add(s, write_mosaic_resource(*doc), fourcc("MOSA"));
  add(s, build_rulers_resource(*doc), fourcc("RULR"));
  // A document without guides still keeps the record, empty.
  TbxHandle guides = build_guides_resource(*doc);
  // An empty handle is written through add_bytes and so has to be freed here; a null one goes to
  // add, which writes nothing.
  if (guides && tbx_get_handle_size(guides) == 0) {
    add_bytes(s, {}, fourcc("GUID"));
    tbx_free_handle(guides);
  } else {
    add(s, guides, fourcc("GUID"));
  }
  // The cast gives null both for a missing map and for one of another kind, and then there is no
  // lighting record.
  if (const auto* map = dynamic_cast<const emap_impasto*>(doc->impasto_map)) {
    packed_emap_impasto packed;
    map->pack_lighting(&packed);
    std::vector<uint8_t> eimp(packed.bytes, packed.bytes + kImpastoLightingBytes);
    convert_impasto_lighting_fields(eimp.data(), kImpastoLightingBytes);
    add_bytes(s, eimp, fourcc("EIMP"));
  }
  std::vector<uint8_t> grid(kGoldenGridRecordBytes);
  if (get_golden_grid_record(*doc, grid.data())) {
    convert_golden_grid_fields(grid.data(), kGoldenGridRecordBytes);
    add_bytes(s, grid, fourcc("GGIO"));
  }
  // The current canvas takes a snapshot of the live settings. Another document keeps the copy it
  // holds, unless that is not of the block's size, in which case it gets the initial settings.
  if (doc == current_canvas || doc->auto_painting_copy.size() != kAutoPaintingBlockSize) {
    AutoPaintingBlock block;
    if (doc == current_canvas) AutoPaintingSettings::Snapshot(block);
    else AutoPaintingSettings::init(block);
    doc->auto_painting_copy.assign(reinterpret_cast<const uint8_t*>(&block),
                                   reinterpret_cast<const uint8_t*>(&block) + kAutoPaintingBlockSize);
  }
  // The conversion works in place, so it is done on a second copy; the document's own copy stays
  // unconverted and can be written again at the next save.
  std::vector<uint8_t> apst = doc->auto_painting_copy;
  convert_auto_painting_fields(apst.data(), static_cast<int32_t>(apst.size()));
  add_bytes(s, apst, fourcc("APST"));
  std::vector<uint8_t> layout(kLayoutGridRecordBytes);
  if (get_layout_grid_record(*doc, layout.data())) {
    convert_layout_grid_fields(layout.data(), kLayoutGridRecordBytes);
    add_bytes(s, layout, fourcc("LGIO"));
  }
  CMDocument* cm = doc->colour_document;
  // The profile goes into the file only while its embedding is on (the save dialog's choice).
  if (cm && cm->EmbedProfile() && cm->embedded_profile()) {
    // The first call asks for the size alone; if the second does not deliver exactly that many
    // bytes, no profile is written.
    const uint32_t size = cm->GetProfileData(nullptr, 0);
    if (size > 0) {
      std::vector<uint8_t> profile(size);
      if (cm->GetProfileData(profile.data(), size) == size) add_bytes(s, profile, fourcc("PRFL"));
    }
  }
  const bool hidden = (doc->flags & kItemHidden) != 0;
  const bool follows = cm && (cm->HasNoProfile() || !cm->EmbedProfile());
  const bool default_address = (doc->flags & kItemCanvasAttribute) != 0;
  // The record is written only when one of these three holds, so a document without it has none of
  // them set.
  if (hidden || follows || default_address) {
    std::vector<uint8_t> flags(kCflgBytes, 0);
    if (hidden) flags[0] |= kCflgHidden;
    if (default_address) flags[0] |= kCflgDefaultAddress;
    // Wider than the test above: a hidden canvas without a colour document gets its record for
    // being hidden, and that record then also carries the working-profile flag. The same canvas
    // unhidden, with its default-address flag clear, gets no record.
    if (follows || !cm || !cm->embedded_profile()) flags[0] |= kCflgFollowsWorkingProfile;
    add_bytes(s, flags, fourcc("CFLG"));
  }
}
