/*
 * Logs through Debug with a recording handler attached, and checks what arrives, in which order
 * and when. SetUp names the test's own thread as the main one, so its messages arrive during the
 * call, while those of other threads wait for FlushPending. The handlers and the stderr switch are
 * process-wide, so TearDown puts both back.
 */
#include "engine/platform/Debug.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace zelv {
namespace {

struct Seen {
  LogType type;
  std::string message;
};

class DebugTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetMainThread();
    Debug::SetStderrSink(false);
    id = Debug::AddLogHandler([this](const std::string& m, const std::string&, LogType t) { seen.push_back({t, m}); });
  }
  void TearDown() override {
    Debug::RemoveLogHandler(id);
    Debug::SetStderrSink(true);
  }
  int id = 0;
  std::vector<Seen> seen;
};

TEST_F(DebugTest, EveryKindReachesHandlersInOrder) {
  Debug::Log("a");
  Debug::LogWarning("b");
  Debug::LogError("c");
  Debug::LogAssertion("d");
  Debug::LogException(std::runtime_error("e"));
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ(seen[0].type, LogType::Log);
  EXPECT_EQ(seen[1].type, LogType::Warning);
  EXPECT_EQ(seen[2].type, LogType::Error);
  EXPECT_EQ(seen[3].type, LogType::Assert);
  EXPECT_EQ(seen[4].type, LogType::Exception);
  EXPECT_EQ(seen[4].message, "e");
}

TEST_F(DebugTest, HandlerThatLogsDoesNotRecurse) {
  int depth = 0, maxDepth = 0;
  int inner = Debug::AddLogHandler([&](const std::string& m, const std::string&, LogType) {
    depth++;
    maxDepth = std::max(maxDepth, depth);
    // The nested message is held until this handler has returned, so the depth stays at 1 and it
    // still arrives second.
    if (m == "outer") Debug::Log("from handler");
    depth--;
  });
  Debug::Log("outer");
  Debug::RemoveLogHandler(inner);
  EXPECT_EQ(maxDepth, 1);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].message, "from handler");
}

TEST_F(DebugTest, OtherThreadsAreDeliveredOnTheMainThread) {
  // Joining first makes sure the message was logged before the check that nothing has arrived.
  std::thread([] { Debug::LogWarning("worker"); }).join();
  EXPECT_TRUE(seen.empty());
  Debug::FlushPending();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].message, "worker");
}

TEST_F(DebugTest, RemovedHandlerHearsNothing) {
  // TearDown removes the same id again, so removing one already gone must do no harm.
  Debug::RemoveLogHandler(id);
  Debug::Log("x");
  EXPECT_TRUE(seen.empty());
}

}  // namespace
}  // namespace zelv
