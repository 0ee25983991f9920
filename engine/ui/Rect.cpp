/*
 * Describes padding fields to reflection and reads rectangles from scene data.
 */
#include "engine/ui/Rect.h"

#include "engine/core/Reflection.h"

namespace zelv {

void RectOffset::Reflect(TypeBuilder<RectOffset>& t) {
  t.Field("left", &RectOffset::left).Field("right", &RectOffset::right).Field("top", &RectOffset::top).Field("bottom", &RectOffset::bottom);
}

void FieldCodec<Rect>::Read(const Json& v, Rect& out, ReadContext& ctx) {
  // Relies on Rect declaring x, y, width and height in this order.
  ReadFloats(v, &out.x, 4, ctx, "[x, y, width, height]");
}

}  // namespace zelv
