/*
 * Moves an object back and forth between two points in a coroutine that OnEnable starts.
 */
#include "samples/SampleMover.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/platform/Debug.h"

namespace zelv {

void SampleMover::Reflect(TypeBuilder<SampleMover>& t) {
  t.Field("from", &SampleMover::from)
      .Field("to", &SampleMover::to)
      .Field("speed", &SampleMover::speed)
      .Field("pauseSeconds", &SampleMover::pauseSeconds);
}

void SampleMover::OnEnable() { StartCoroutine(Run(), "SampleMover.Run"); }

Task SampleMover::Run() {
  transform()->SetPosition(from);
  // Local copies, so that swapping the ends leaves the reflected fields alone.
  Vector3 a = from, b = to;
  while (true) {
    // Move in fixed steps so the trigger zone sees every position.
    while (Vec3::Distance(transform()->position(), b) > 1e-4f) {
      co_await WaitForFixedUpdate();
      // MoveTowards stops at the target instead of overshooting, which lets the inner loop end.
      // The default 20 m leg at speed 4 takes about 5 s.
      transform()->SetPosition(Vec3::MoveTowards(transform()->position(), b, speed * Time::fixedDeltaTime()));
    }
    legs++;
    co_await WaitForSeconds(pauseSeconds);
    std::swap(a, b);
  }
}

}  // namespace zelv
