#include "document/compositing/redraw.h"

#include <algorithm>
#include <new>
#include <span>
#include <vector>

#include "CEmap.h"
#include "color/CMDocument.h"
#include "color/CMSManager.h"
#include "content/current_nozzle.h"
#include "document/compositing/compositor.h"
#include "document/compositing/mask_display.h"
#include "document/compositing/tile_rows.h"
#include "document/layers/dynamic_layers.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_globals.h"
#include "document/tree/LayerTreeIterator.h"
#include "document/tree/LayerMask.h"
#include "document/tree/text_cruiser.h"
#include "gdi.h"
#include "paint/clone_point_marker.h"
#include "paint/clone_points.h"
#include "PicDB/picture_database.h"
#include "selection/layer_moves.h"
#include "tbx_memory.h"
#include "tbx_rect.h"
#include "TbxPixMap.h"
#include "text/text_rendering.h"
#include "Tiles/tile_manager.h"
#include "tools/tool.h"
#include "tools/tool_stack.h"
#include "view/canvas_overlays.h"
#include "view/current_grid.h"
#include "view/guides.h"
#include "win32_user.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"

CompositeBuffer composite_buffer;

namespace {

constexpr uint64_t kRedrawMemory = 1048576;

bool ensure_buffer() {
  if (composite_buffer.pixels) return true;
  if (!ITileManager::instance().memory_prep(kRedrawMemory)) return false;
  void* block = tbx_alloc_block(kCompositeBufferWords * 4);
  if (!block) return false;
  TbxPixMap* map = new (std::nothrow) TbxPixMap;
  if (!map) {
    tbx_free_block(block);
    return false;
  }
  composite_buffer.pixels = static_cast<uint32_t*>(static_cast<void*>(block));
  composite_buffer.words = kCompositeBufferWords;
  composite_buffer.map = map;
  return true;
}

void add_to_pending(TbxRgnHandle pending, const ShortRect& area) {
  if (!pending) return;
  TbxRgnHandle piece = tbx_new_region();
  tbx_rect_region(piece, &area);
  if (window_drawing_region) tbx_intersect_region(piece, window_drawing_region, piece);
  tbx_union_region(pending, piece, pending);
  tbx_free_region(piece);
}

bool impasto_shown(canvas& c) {
  IPictureDatabase* depth = c.plane_database(plane_depth);
  return depth && depth->IsValid() && c.impasto_map && c.impasto_lit;
}

// Shades the pixels of a part of the band from the canvas's depth. The depth is composited for
// the document rectangle the part shows, with one row above and one column to the left for the
// neighbours the shading reads; a part whose rectangle does not fit the depth area is halved
// (its rows first), so that however far the view is zoomed out every pixel is shaded from the
// whole of what it shows.
bool shade_window_part(canvas& c, EditAreaView& area, const ShortRect& part, const ShortRect& band,
                       uint32_t* depth_rows, int32_t depth_words, const ViewTransform& identity, bool interrupted,
                       TbxRgnHandle pending) {
  ShortRect d = tbx_sect_rect(window_rect_to_doc_rect(*area.view, part), c.bounds);
  if (tbx_empty_rect(d)) return interrupted;
  d.top = static_cast<int16_t>(d.top - 1);
  d.left = static_cast<int16_t>(d.left - 1);
  const int32_t stride = d.right - d.left;
  if (static_cast<int64_t>(stride) * (d.bottom - d.top) > depth_words) {
    const int32_t rows = part.bottom - part.top, columns = part.right - part.left;
    if (rows < 2 && columns < 2) return interrupted;  // one window pixel past all the room there is
    ShortRect first = part, second = part;
    if (rows >= 2) {
      first.bottom = second.top = static_cast<int16_t>(part.top + rows / 2);
    } else {
      first.right = second.left = static_cast<int16_t>(part.left + columns / 2);
    }
    interrupted = shade_window_part(c, area, first, band, depth_rows, depth_words, identity, interrupted, pending);
    if (interrupted) return true;
    return shade_window_part(c, area, second, band, depth_rows, depth_words, identity, interrupted, pending);
  }
  interrupted = composite_depth_band(&c, depth_rows, d, identity, interrupted, pending, &c);
  if (interrupted) return true;
  const ShortRect inner{static_cast<int16_t>(d.top + 1), static_cast<int16_t>(d.left + 1), d.bottom, d.right};
  const ShortRect fill = tbx_sect_rect(tbx_sect_rect(doc_rect_to_window_rect(*area.view, inner), part), band);
  if (tbx_empty_rect(fill)) return interrupted;
  TileCombineJob job;
  job.mode = combine_impasto_shading;
  job.window_to_doc = &area.view->toDocument;
  job.window_rect = fill;
  FixedPoint start = view_point_to_doc(*area.view, ShortPoint{fill.top, fill.left});
  // The depth source starts one row and one column inside the depth area.
  job.start = FixedPoint{start.x - (static_cast<int32_t>(inner.left) << 16), start.y - (static_cast<int32_t>(inner.top) << 16)};
  job.source = depth_rows + stride + 1;
  job.stride = stride;
  job.piece = ShortRect{0, 0, static_cast<int16_t>(inner.bottom - inner.top), static_cast<int16_t>(stride - 1)};
  job.source_bottom = job.piece.bottom;
  job.source_right = job.piece.right;
  job.buffer = composite_buffer.pixels;
  job.band = band;
  job.lighting = c.impasto_map;
  combine_tile_rows(job);
  return interrupted;
}

// Shades the band's pixels from the canvas's depth, part by part of the depth area. Only the part
// of the band that shows the canvas is taken into document coordinates: far zoomed out, the
// whole band would stand for more document pixels than a document rectangle can hold.
bool shade_band(canvas& c, EditAreaView& area, const ShortRect& band, uint32_t* depth_rows,
                int32_t depth_words, const ViewTransform& identity, bool interrupted,
                TbxRgnHandle pending) {
  const ShortRect on_canvas = window_part_showing(*area.view, band, c.bounds);
  if (tbx_empty_rect(on_canvas)) return interrupted;
  return shade_window_part(c, area, on_canvas, band, depth_rows, depth_words, identity, interrupted, pending);
}

void show_band(canvas& c, EditAreaView& area, const ShortRect& band, int32_t capacity_rows,
               uint32_t* pixels) {
  const int32_t w = band.right - band.left;
  const int32_t rows = band.bottom - band.top;
  if (c.colour_document && c.colour_document->display_transform_applies())
    CMSManager::Instance()->TranslatePixels(c.colour_document->GetTransform(), pixels,
                                            static_cast<uint32_t>(w * 4), static_cast<uint32_t>(rows));
  if (!area.native) return;
  HDC dc = GetDC(area.native);
  if (!dc) return;
  BITMAPINFO info{};
  info.bmiHeader.biSize = 40;
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = -capacity_rows;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  info.bmiHeader.biXPelsPerMeter = 300;
  info.bmiHeader.biYPelsPerMeter = 300;
  SetDIBitsToDevice(dc, band.left - area.client.left, band.top - area.client.top,
                    static_cast<DWORD>(w), static_cast<DWORD>(rows), 0, 0, 0,
                    static_cast<UINT>(rows), pixels, &info, DIB_RGB_COLORS);
  ReleaseDC(area.native, dc);
}

picture* tracing_source(canvas& c) {
  return c.clone_copy ? static_cast<picture*>(c.clone_copy) : clone_source;
}

bool tracing_shown(canvas& c) {
  if (!tracing_paper_shown) return false;
  if (!clone_source || clone_source == &c) return false;
  if (!clone_brush_traces()) return false;
  BrslEditArea* area = edit_area_of(&c);
  const bool created = area && area->IsBrushCreator();
  if (!created && (clone_source->width != c.width || clone_source->height != c.height)) return false;
  if (current_nozzle_picture() && current_nozzle_picture() == clone_source) return false;
  return true;
}

// A mask being edited that reaches beyond its layer is redrawn whole.
bool edited_mask_outgrows_layer(canvas& c) {
  cruiser* current = c.current_layer;
  if (!current || !current->layer_mask || !current->layer_mask->shown) return false;
  if (mask_being_edited(&c) != current->layer_mask) return false;
  const ShortRect mask_rect = mask_bounds_in_canvas(*current->layer_mask);
  return !tbx_equal_rect(&current->bounds, &mask_rect);
}

void draw_text_decorations(canvas& c, const EditAreaView& area, const ShortRect& band,
                           uint32_t* pixels) {
  if (!tool_shows_text_decorations(current_tool_id())) return;
  const int16_t drag_v = drag_offset_v, drag_h = drag_offset_h;
  const int16_t rows = static_cast<int16_t>(band.bottom - band.top);
  const int16_t width = static_cast<int16_t>(band.right - band.left);
  const ShortRect local_band{0, 0, rows, width};
  LayerWalker walker;
  walker.Init(&c.children, true, true);
  for (cruiser* item = walker.Next(); item; item = walker.Next()) {
    if (item->kind != kind_text || !item->selected || (item->flags & kItemHidden)) continue;
    const text_cruiser* text = static_cast<const text_cruiser*>(item);
    if (!text->text_record) continue;
    const bool dragged = (drag_v || drag_h) && (item->selected || walker.effective_selected);
    const int16_t dv = dragged ? drag_v : 0, dh = dragged ? drag_h : 0;
    const ShortRect b{static_cast<int16_t>(item->bounds.top + dv), static_cast<int16_t>(item->bounds.left + dh),
                      static_cast<int16_t>(item->bounds.bottom + dv), static_cast<int16_t>(item->bounds.right + dh)};
    // Far zoomed out the whole band stands for more document pixels than a rectangle can hold:
    // only the part of it that may show the text is taken into document coordinates.
    const ShortRect shown = window_part_showing(*area.view, band, b);
    if (tbx_empty_rect(shown) || tbx_empty_rect(tbx_sect_rect(b, window_rect_to_doc_rect(*area.view, shown))))
      continue;
    FixedAffine to_band = area.view->toWindow;
    to_band.tx -= static_cast<int32_t>(band.left) << 16;
    to_band.ty -= static_cast<int32_t>(band.top) << 16;
    if (dragged)
      to_band.OffsetOrigin(FixedPoint{-(static_cast<int32_t>(dh) << 16), -(static_cast<int32_t>(dv) << 16)});
    draw_text_edit_decorations(item, to_band, pixels, rows, width, local_band);
  }
}

}  // namespace

bool tool_shows_text_decorations(int16_t tool_id) {
  return tool_id == Vantyr::Brisal::Tools::kTextTool || tool_id == Vantyr::Brisal::Tools::kAddPointTool || tool_id == Vantyr::Brisal::Tools::kRemovePointTool;
}

void blend_tracing_paper(uint32_t* band, const uint32_t* tracing, int32_t count, float t) {
  if (t == 0.5f) {
    for (int32_t i = 0; i < count; ++i)
      band[i] = ((band[i] >> 1) & 0x7F7F7F7Fu) + ((tracing[i] >> 1) & 0x7F7F7F7Fu);
    return;
  }
  for (int32_t i = 0; i < count; ++i) {
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
      const float a = static_cast<float>((band[i] >> shift) & 0xFF);
      const float b = static_cast<float>((tracing[i] >> shift) & 0xFF);
      const uint32_t v = static_cast<uint32_t>(0.5f + (1.0f - t) * a + t * b);
      out |= (v > 255 ? 255 : v) << shift;
    }
    band[i] = out;
  }
}

void free_composite_buffer() {
  if (composite_buffer.pixels) tbx_free_block(composite_buffer.pixels);
  delete composite_buffer.map;
  composite_buffer = CompositeBuffer{};
}

bool redraw_of_area_is_exact(canvas& c) {
  if (perspective_horizon_shown() || edited_mask_outgrows_layer(c)) return false;
  // The grids' anti-aliased lines run to the edges of the band's own document rectangle, and the
  // text decorations are laid out per band: both may differ by a pixel where a band starts.
  if (grid_flags().visible || c.layout_grid.enabled || c.divine_proportion.enabled) return false;
  const int16_t tool = current_tool_id();
  return tool != Vantyr::Brisal::Tools::kTextTool && tool != Vantyr::Brisal::Tools::kAddPointTool && tool != Vantyr::Brisal::Tools::kRemovePointTool;
}

namespace {

// Composites one rectangle of the window (within the area that shows the canvas, or the whole
// content area) band by band and shows each band; a redraw already cut short leaves all of it
// pending. True when the redraw is cut short.
bool composite_screen(canvas& c, EditAreaView& area, const ShortRect& screen, picture* source, bool tracing,
                      bool impasto, bool interrupted, TbxRgnHandle pending) {
  const int32_t w = screen.right - screen.left;
  const int32_t h = screen.bottom - screen.top;
  const int32_t n = composite_buffer.words;
  int32_t r = h * w <= n ? h : n / w;
  uint32_t* depth_rows = nullptr;
  int32_t depth_words = 0;
  uint32_t* tracing_rows = nullptr;
  if (impasto || tracing) {
    if (!(r == h && n / w > 2 * h)) r >>= 1;
    if (impasto) {
      depth_rows = composite_buffer.pixels + static_cast<ptrdiff_t>(w) * r;
      depth_words = n - w * r;
    } else {
      tracing_rows = composite_buffer.pixels + static_cast<ptrdiff_t>(w) * r;
    }
  }
  const float opacity = tracing_paper_opacity;
  ViewTransform identity;
  const int32_t unit[4] = {0x10000, 0, 0, 0x10000};
  build_view_transform(identity, FixedPoint{}, FixedPoint{}, 0x10000, unit);
  composite_buffer.map->baseAddr = composite_buffer.pixels;
  composite_buffer.map->bounds = ShortRect{0, 0, static_cast<int16_t>(r), static_cast<int16_t>(w)};
  composite_buffer.map->rowBytes = static_cast<uint16_t>(((w * 4) & 0x3FFF) | 0x8000);
  composite_buffer.map->rowBytesLong = static_cast<uint32_t>(w * 4);

  TbxRgnHandle region = tbx_new_region();
  if (area.native) tbx_rect_region(region, &area.client);
  TbxRgnHandle saved_region = window_drawing_region;
  window_drawing_region = region;
  // A band cut short is not shown: all of it stays to be painted.
  auto present = [&](const ShortRect& band, uint32_t* pixels, bool cut_short) {
    if (cut_short) {
      add_to_pending(pending, band);
      return;
    }
    draw_canvas_overlays(area, pixels, band);
    draw_text_decorations(c, area, band, pixels);
    show_band(c, area, band, std::max<int32_t>(r, band.bottom - band.top), pixels);
  };
  const bool cut_before = interrupted;
  if (cut_before) {
    add_to_pending(pending, screen);
  } else if (!impasto && !tracing && r > 0) {
    interrupted = composite_bands(&c, composite_buffer.pixels, screen, r, *area.view, pending, &c, present);
  }
  for (int32_t top = screen.top; !cut_before && (impasto || tracing) && r > 0 && top < screen.bottom; top += r) {
    const ShortRect band{static_cast<int16_t>(top), screen.left,
                         static_cast<int16_t>(std::min<int32_t>(top + r, screen.bottom)), screen.right};
    interrupted = composite_band(&c, composite_buffer.pixels, band, *area.view, interrupted, pending, &c);
    if (impasto && !interrupted)
      interrupted = shade_band(c, area, band, depth_rows, depth_words, identity, interrupted, pending);
    if (tracing && !interrupted) {
      interrupted = composite_band(&c, tracing_rows, band, *area.view, interrupted, pending, source);
      // The whole capacity is blended: rows past a short last band are never shown.
      if (!interrupted) blend_tracing_paper(composite_buffer.pixels, tracing_rows, w * r, opacity);
    }
    present(band, composite_buffer.pixels, interrupted);
  }
  window_drawing_region = saved_region;
  tbx_free_region(region);
  return interrupted;
}

// window_areas, when given, are the parts of the window to composite, the document rectangle
// following from them; otherwise rect (document coordinates, null for the whole canvas) decides.
int32_t redraw(EditAreaView& area, const ShortRect* rect, const std::span<const ShortRect>* window_areas,
               TbxRgnHandle pending) {
  canvas* c = area.doc;
  if (!c || !area.view) return 0;
  if (tracing_paper_shown && c->clone_source_stale) c->sync_clone_source_layer();
  // The marker cross is taken off first and put back after, so no half cross is left.
  const bool marker = clone_point_marker.shown && clone_source == c;
  if (marker) toggle_clone_source_marker();
  picture* source = tracing_source(*c);
  const bool tracing = tracing_shown(*c) && source;
  const bool impasto = !tracing && impasto_shown(*c);
  const bool whole = (!rect && !window_areas) || edited_mask_outgrows_layer(*c);

  std::vector<ShortRect> screens;
  if (whole) {
    ShortRect d = c->bounds;
    update_dynamic_layers_in_rect(c, &d, false);
    screens.push_back(rect && !window_areas ? tbx_sect_rect(doc_rect_to_window_rect(*area.view, d), area.canvas_area)
                                            : area.canvas_area);
  } else if (window_areas) {
    // The dynamic layers render whatever they hold pending, over any of the areas.
    ShortRect d{};
    for (const ShortRect& w : *window_areas) {
      const ShortRect part = tbx_sect_rect(window_rect_to_doc_rect(*area.view, w), c->bounds);
      if (!tbx_empty_rect(part)) tbx_union_rect(tbx_empty_rect(d) ? &part : &d, &part, &d);
      screens.push_back(tbx_sect_rect(w, area.canvas_area));
    }
    update_dynamic_layers_in_rect(c, &d, false);
  } else {
    ShortRect d = *rect;
    update_dynamic_layers_in_rect(c, &d, false);
    screens.push_back(tbx_sect_rect(doc_rect_to_window_rect(*area.view, d), area.canvas_area));
  }
  if (perspective_horizon_shown()) screens.assign(1, area.client);

  bool interrupted = false;
  for (const ShortRect& screen : screens) {
    if (tbx_empty_rect(screen)) continue;
    if (!ensure_buffer()) break;
    interrupted = composite_screen(*c, area, screen, source, tracing, impasto, interrupted, pending);
  }
  tools_redraw_feedback(c->get_doc_window());
  if (guides_shown(c)) draw_guides(area);
  if (marker) toggle_clone_source_marker();
  return interrupted ? 1 : 0;
}

}  // namespace

int32_t redraw_window_rect(EditAreaView& area, const ShortRect* rect, TbxRgnHandle pending) {
  return redraw(area, rect, nullptr, pending);
}

int32_t redraw_window_areas(EditAreaView& area, std::span<const ShortRect> window_areas, TbxRgnHandle pending) {
  return redraw(area, nullptr, &window_areas, pending);
}

int32_t redraw_canvas_rect(canvas* c, const ShortRect* rect, TbxRgnHandle pending) {
  BrslEditArea* area = edit_area_of(c);
  return area ? redraw_window_rect(area->GetView(), rect, pending) : 0;
}
