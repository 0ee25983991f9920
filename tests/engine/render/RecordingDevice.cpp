/*
 * Stores the overlay's draw count in the log for tests.
 */
#include "RecordingDevice.h"

#include "engine/render/OverlayBatch.h"

namespace zelv::test {

void RecordingDevice::DrawOverlay(const OverlayBatch& b) { log_.overlayDraws = static_cast<int>(b.draws().size()); }

}  // namespace zelv::test
