// Getting a layer tree ready for an output that can hold vectors: which shapes and texts can go
// out as vectors (drawn plainly, with nothing rasterised above them) and which must join the
// raster composite (the rasterise mark), the shapes' cached renders made for it, and whether an
// item needs blending at all.
#pragma once

#include <cstdint>

class cruiser;
class cruiser_group;

// Sets or clears the rasterise mark on every item of the tree (groups keep their flags); with
// drop_cached_renders a visible shape's renders are released first. The number of items left
// unmarked.
int32_t mark_vector_exportable_items(cruiser_group* root, bool drop_cached_renders);
// Renders the fill and stroke of the shapes of the tree (bottom to top) into their cached renders:
// with only_marked just those carrying the mark (which then stays as it is), else every one, which
// gets the mark; hidden shapes only with include_hidden. The first failure shows alert 11. The
// number of shapes rendered.
int32_t render_shapes_for_export(cruiser_group* root, bool only_marked, bool include_hidden);
// The renders of the visible marked shapes brought up to date before an export writes them.
int32_t refresh_marked_shape_renders(cruiser_group* root);
// True when drawing the item needs blending rather than a plain opaque copy.
bool item_needs_compositing(const cruiser* item);
// The text item's shapes made into the group for a vector output, leaving no step to undo.
void convert_text_to_shape_groups_without_undo(cruiser* text_item, cruiser_group* group);
