#include "engine/ui/RectMask2D.h"
#include "engine/ui/FastCast.h"

#include "engine/core/Reflection.h"

#include "engine/ui/RectTransform.h"

namespace zelv {

void RectMask2D::Reflect(TypeBuilder<RectMask2D>& t) { t.Field("padding", &RectMask2D::padding); }

RectTransform* RectMask2D::rectTransform() const { return FastCast<RectTransform>(transform()); }

}  // namespace zelv
