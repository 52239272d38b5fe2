/*
 * The source is created on the first call, and the namespace-scope reference makes that call
 * during static initialization, publishing the name early.
 */
#include "content/paper_sources.h"

#include "Framework/SharedNames.h"

Vantyr::Brisal::Framework::DataSource<TQZStringUTF8>& current_texture_preview_source() {
  static Vantyr::Brisal::Framework::DataSource<TQZStringUTF8> source(
      Vantyr::Brisal::Framework::kCurrentTexturePreviewSource, TQZStringUTF8(), false);
  return source;
}

namespace {

[[maybe_unused]] auto& g_published = current_texture_preview_source();

}  // namespace
