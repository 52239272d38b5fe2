// Reference layers: image layers whose pixels are rendered, whenever their transform changes,
// from an untouched source (the layer as it was before a free transform, or a placed image's
// pyramid) through the layer's transform values; and committing one into a plain layer.
#pragma once

#include <cstdint>

class cruiser;
class layer;
class picture;
struct ScriptRecordHeader;
struct ScriptSession;

constexpr int16_t kFreeTransformOpcode = 184;
constexpr int16_t kCommitTransformOpcode = 185;
constexpr int16_t kFreeTransformUndoLabel = 347;

// Puts the current layer of the current document under a free transform: the layer leaves the
// stack (kept as the source) and a reference layer showing it through the identity takes its
// place, current and under the layer adjuster, as one undoable step. Nothing for a group, a
// shape, a text or a layer already transformed.
void start_free_transform();
// The same chosen by the user: a watercolour, liquid ink or dynamic layer, which a reference
// turns into an image layer of its colour alone, is first offered for that conversion and is left
// as it is when the user declines.
void create_reference_layer();
// Renders the layer again from its source into fresh planes over the transformed bounds;
// nothing for a layer without a source; a beep, the layer unchanged, without memory.
void render_transformed_layer(cruiser* item);
// Fills the layer's colour plane within its bounds from its source, by its interpolation
// (0 nearest neighbour, 1 bilinear, anything else renders nothing). 1 when it rendered.
int32_t resample_transformed_layer(layer* l);
// Turns the reference layer into a plain layer rendered with bilinear sampling, in place of the
// old one in the stack, as one undoable step; nothing for a plain layer, a group or a shape.
void commit_layer_transform(layer* l);
// The header-only "free_transform" and "commit_transform" commands: playing one back starts a
// free transform of the current layer, or commits it, which records itself again.
bool free_transform_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool commit_transform_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
// The full-size picture the layer is rendered from: the source of a free transform or the first
// level of a placed pyramid; null for a layer under no transform.
picture* transform_source_of(const layer& l);
// The header-only records of starting and committing a transform, to every recording session.
void record_free_transform();
void record_commit_transform();
