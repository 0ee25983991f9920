#include "engine/ui/RectMask2D.h"

#include "engine/ui/RectTransform.h"

namespace zelv {

RectTransform* RectMask2D::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

}  // namespace zelv
