/*
 * Checks coroutine tasks that a component owns and the World's frames resume. StartCoroutine runs
 * the body up to its first wait, and each awaited object then decides at which point of which
 * frame it goes on. Tests append to the Host's log and compare it after a known number of frames,
 * so both the order and the timing count. Disabling, deactivating or destroying the owner ends its
 * tasks, and so does Stop on a handle.
 */
#include "engine/loop/Task.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace zelv {
namespace {

// Owner for the tasks under test; its log records how far each one got.
class Host : public Component {
 public:
  ZELV_COMPONENT(Host)
  std::vector<std::string> log;
};

class TaskTest : public ::testing::Test {
 protected:
  void SetUp() override { host = GameObject::Create("host")->AddComponent<Host>(); }
  // The default of 0.02 s gives one fixed step per frame, which the frame counts in these tests
  // depend on.
  void Frame(float dt = 0.02f) { world.RunFrame(dt); }
  // Members are built before SetUp runs, so the World already exists when the host object is
  // created.
  World world;
  Host* host = nullptr;
};

Task Steps(Host* h) {
  h->log.push_back("start");
  co_await WaitForNextFrame();
  h->log.push_back("frame " + std::to_string(Time::frameCount()));
  co_await WaitForEndOfFrame();
  h->log.push_back("end of frame " + std::to_string(Time::frameCount()));
  co_await WaitForFixedUpdate();
  h->log.push_back("fixed " + std::to_string(Time::fixedStepCount()));
}

TEST_F(TaskTest, StartRunsAtOnceAndEachWaitResumesAtItsPoint) {
  host->StartCoroutine(Steps(host));
  EXPECT_EQ(host->log, (std::vector<std::string>{"start"}));
  Frame();  // frame 1: next-frame wait resumes, then end of frame
  EXPECT_EQ(host->log, (std::vector<std::string>{"start", "frame 1", "end of frame 1"}));
  Frame();  // frame 2: its fixed step
  // The wait began at the end of frame 1, after that frame's fixed step, so step 2 is the first
  // that can resume it.
  EXPECT_EQ(host->log.back(), "fixed 2");
  EXPECT_EQ(host->runningTaskCount(), 0u);
}

Task Timed(Host* h, bool real, double seconds) {
  if (real) {
    co_await WaitForSecondsRealtime(seconds);
  } else {
    co_await WaitForSeconds(seconds);
  }
  h->log.push_back(real ? "real" : "game");
}

TEST_F(TaskTest, GameTimeWaitsFreezeAtScaleZeroWhileRealTimeGoesOn) {
  host->StartCoroutine(Timed(host, false, 0.5));
  host->StartCoroutine(Timed(host, true, 0.5));
  Time::SetTimeScale(0);
  uint64_t fixedBefore = Time::fixedStepCount();
  // One second of real time passes, twice what the real-time wait needs, while game time stands
  // still.
  for (int i = 0; i < 60; ++i) Frame(1.0f / 60);
  EXPECT_EQ(host->log, (std::vector<std::string>{"real"}));
  EXPECT_EQ(Time::fixedStepCount(), fixedBefore);  // no fixed step while paused
  Time::SetTimeScale(1);
  // 29 frames are about 0.483 s and 31 about 0.517 s. Frame 30 is left unchecked because rounding
  // decides which side of 0.5 it falls on.
  for (int i = 0; i < 29; ++i) Frame(1.0f / 60);
  EXPECT_EQ(host->log.size(), 1u);
  for (int i = 0; i < 2; ++i) Frame(1.0f / 60);
  EXPECT_EQ(host->log, (std::vector<std::string>{"real", "game"}));
}

Task Until(Host* h, const bool* flag) {
  co_await WaitUntil([flag] { return *flag; });
  h->log.push_back("done at " + std::to_string(Time::frameCount()));
}

TEST_F(TaskTest, ConditionIsTestedAtOnceThenOncePerFrame) {
  bool flag = true;
  host->StartCoroutine(Until(host, &flag));
  // The condition already holds, so the task finishes inside StartCoroutine, before any frame has
  // run.
  EXPECT_EQ(host->log, (std::vector<std::string>{"done at 0"}));
  flag = false;
  int tests = 0;
  // Pointers are passed as parameters, which are copied into the coroutine's own state. Captures
  // would live in this temporary lambda and be gone by the time the task resumes.
  host->StartCoroutine([](Host* h, const bool* f, int* n) -> Task {
    co_await WaitUntil([f, n] {
      ++*n;
      return *f;
    });
    h->log.push_back("second");
  }(host, &flag, &tests));
  EXPECT_EQ(tests, 1);
  Frame();
  Frame();
  // One test at the start and one in each of the two frames.
  EXPECT_EQ(tests, 3);
  flag = true;
  Frame();
  EXPECT_EQ(host->log.back(), "second");
}

TEST_F(TaskTest, DisablingOrRemovingTheOwnerEndsItsTasks) {
  int ticks = 0;
  auto forever = [](int* n) -> Task {
    while (true) {
      ++*n;
      co_await WaitForNextFrame();
    }
  };
  host->StartCoroutine(forever(&ticks));
  Frame();
  // One tick from the start itself and one from the frame.
  EXPECT_EQ(ticks, 2);
  host->SetEnabled(false);
  Frame();
  EXPECT_EQ(ticks, 2);
  EXPECT_EQ(host->runningTaskCount(), 0u);
  host->SetEnabled(true);
  // Enabling the component again does not bring back the ended task, so a new one is started; its
  // first tick makes 3.
  host->StartCoroutine(forever(&ticks));
  host->gameObject()->SetActive(false);
  Frame();
  EXPECT_EQ(ticks, 3);
  host->gameObject()->SetActive(true);
  host->StartCoroutine(forever(&ticks));
  Object::Destroy(host->gameObject());
  Frame();  // removed at the end of this frame
  Frame();
  // The start gave the fourth tick and the frame of the destruction the fifth, since removal waits
  // for that frame's end.
  EXPECT_EQ(ticks, 5);
  EXPECT_EQ(world.tasks().count(), 0u);
}

TEST_F(TaskTest, StartingOnAnInactiveObjectIsRefused) {
  host->gameObject()->SetActive(false);
  TaskHandle h = host->StartCoroutine(Timed(host, false, 0));
  // A refused start still returns a handle, one that reports it is not running.
  EXPECT_FALSE(h.IsRunning());
  EXPECT_TRUE(host->log.empty());
}

TEST_F(TaskTest, HandlesStopAndAwaitOtherTasksAndSubTasks) {
  TaskHandle slow = host->StartCoroutine(Timed(host, false, 0.1));
  host->StartCoroutine([](Host* h, TaskHandle other) -> Task {
    co_await other;
    h->log.push_back("after other");
    co_await [](Host* hh) -> Task {
      hh->log.push_back("sub");
      co_await WaitForNextFrame();
      hh->log.push_back("sub done");
    }(h);
    h->log.push_back("after sub");
  }(host, slow));
  // 0.1 s takes five frames. In the fifth, the end of the first task wakes the one waiting on it,
  // which enters its sub-task at once and stops at the wait there.
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(host->log, (std::vector<std::string>{"game", "after other", "sub"}));
  Frame();
  // The outer task goes on in the same frame in which its sub-task ends.
  EXPECT_EQ(host->log, (std::vector<std::string>{"game", "after other", "sub", "sub done", "after sub"}));

  host->log.clear();
  TaskHandle stopped = host->StartCoroutine(Timed(host, false, 0.1));
  host->StartCoroutine([](Host* h, TaskHandle other) -> Task {
    co_await other;
    h->log.push_back("woken by stop");
  }(host, stopped));
  stopped.Stop();
  EXPECT_FALSE(stopped.IsRunning());
  // Stop itself resumes whoever awaits the handle; no frame has run yet.
  EXPECT_EQ(host->log, (std::vector<std::string>{"woken by stop"}));
  for (int i = 0; i < 10; ++i) Frame();
  // Ten frames cover 0.2 s, so a stopped task still waiting on its 0.1 s would have logged by now.
  EXPECT_EQ(host->log.size(), 1u);
}

TEST_F(TaskTest, ExceptionEndsOnlyItsTask) {
  host->StartCoroutine([]() -> Task {
    co_await WaitForNextFrame();
    throw std::runtime_error("task failed");
  }());
  host->StartCoroutine(Timed(host, false, 0.05));
  for (int i = 0; i < 5; ++i) Frame();
  // The throw happens in the first frame and must not escape from it; the other task ends normally
  // a few frames later.
  EXPECT_EQ(host->log, (std::vector<std::string>{"game"}));
}

TEST_F(TaskTest, TaskThatDisablesItsOwnComponentStopsAtItsNextWait) {
  host->StartCoroutine([](Host* h) -> Task {
    // The body is still running here, and a coroutine may only be destroyed while suspended, so
    // its end has to wait for the next co_await.
    h->SetEnabled(false);
    h->log.push_back("still here");
    co_await WaitForNextFrame();
    h->log.push_back("never");
  }(host));
  Frame();
  EXPECT_EQ(host->log, (std::vector<std::string>{"still here"}));
}

}  // namespace
}  // namespace zelv
