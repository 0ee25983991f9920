// The repaint download against a real HTTP server on 127.0.0.1.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/content/RepaintsManager.h"
#include "support/HttpTestServer.h"
#include "support/ZipBuilder.h"
#include "tests/game/content/RepaintTestSupport.h"
#include "tests/game/storage/StoreTestSupport.h"

namespace zelv {
namespace {

namespace fs = std::filesystem;
using test::HttpTestServer;
using test::ZipBuilder;
using testing::PngBytes;
using testing::ReadFile;
using testing::Tree;
using testing::WriteFile;

// A picture that does not compress: a body large enough to arrive in many pieces.
std::string NoisePng(int w, int h) {
  Texture t(w, h, false);
  // The fixed start value gives the same picture on every run. The colours come from the upper
  // bytes of the state, because the low bits of such a generator repeat after short periods and
  // would compress. At 256 by 256 that is about 196 kB of colour data, or some 48 pieces of 4096
  // bytes.
  uint32_t x = 12345;
  for (auto& p : t.mutablePixels()) {
    x = x * 1664525u + 1013904223u;
    p = Color32{static_cast<uint8_t>(x >> 24), static_cast<uint8_t>(x >> 16), static_cast<uint8_t>(x >> 8), 255};
  }
  auto bytes = t.EncodePNG();
  return std::string(bytes.begin(), bytes.end());
}

// Every test gets its own server, with one route for each way a transfer can go, and a manager
// wired to a text, a button and a slider. An older picture and an older archive are already in
// place, so a test can see whether a failed download touched them.
class RepaintDownloadTest : public testing::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    data = fs::path(Application::persistentDataPath());
    WriteFile(data / "Repaints/T3SU/Old.png", PngBytes(4, 4));
    WriteFile(data / "Repaints.zip", "the archive of an earlier download");
    archive.Folder("Repaints/").Folder("Repaints/T3SU/").File("Repaints/T3SU/Red.png", PngBytes(64, 32))
        .File("Repaints/ZiU-9/Blue.png", PngBytes(32, 32, {0, 0, 255, 255}))
        .File("Repaints/LMLVS/Noise.png", NoisePng(256, 256));
    // The archive is built before any route is used, because the handlers read body while they
    // answer.
    body = archive.Build();
    server.Route("/Repaints.zip", [this](int fd, const std::string&) {
      // Sent in pieces, so the progress moves while it arrives.
      HttpTestServer::Send(fd, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
                                   "\r\nConnection: close\r\n\r\n");
      for (size_t at = 0; at < body.size(); at += 4096) {
        HttpTestServer::Send(fd, std::string_view(body).substr(at, 4096));
        // The pause stretches the transfer over many frames; without it the whole body could
        // arrive between two frames and no value in the middle would be seen.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
    });
    server.Route("/missing.zip", [](int fd, const std::string&) { HttpTestServer::Respond(fd, 404, "Not Found", "no"); });
    server.Route("/hostile.zip", [](int fd, const std::string&) {
      ZipBuilder z;
      // The first entry is a valid picture, so the unchanged library also shows that nothing from
      // a refused archive is installed.
      z.File("Repaints/T3SU/Fine.png", PngBytes(2, 2)).File("Repaints/../../evil.png", PngBytes(2, 2));
      HttpTestServer::Respond(fd, 200, "OK", z.Build());
    });
    server.Route("/truncated.zip", [this](int fd, const std::string&) {
      // The header promises the full length but only half follows before the connection closes, so
      // the client can notice the loss by counting bytes.
      HttpTestServer::Send(fd, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
                                   "\r\nConnection: close\r\n\r\n" + body.substr(0, body.size() / 2));
    });
    server.Route("/stall.zip", [this](int fd, const std::string&) {
      HttpTestServer::Send(fd, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
                                   "\r\nConnection: close\r\n\r\n" + body.substr(0, 100));
      // After 100 bytes the handler goes quiet but keeps the connection open. It ends when
      // TearDown releases it, when the server stops, or after 20 s at the latest, well past the
      // manager's stall timeout of 1.
      std::unique_lock lock(gateMutex);
      gate.wait_for(lock, std::chrono::seconds(20), [this] { return released || server.stopping(); });
    });
    server.Route("/huge.zip", [](int fd, const std::string&) {
      // No length is announced, so the size shows only as bytes arrive. Up to 64 blocks of 64 KiB
      // make 4 MiB, four times the limit the test sets, and the loop ends early once a send fails
      // because the client has hung up.
      HttpTestServer::Send(fd, "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
      const std::string block(64 * 1024, 'z');
      for (int i = 0; i < 64 && HttpTestServer::Send(fd, block); ++i) {
      }
    });

    GameObject* g = GameObject::Create("Repaints");
    // The object stays inactive until its text, button and slider are assigned, so the manager
    // becomes active with all of them in place.
    g->SetActive(false);
    manager = g->AddComponent<RepaintsManager>();
    manager->downloadProgressText = GameObject::Create("Status")->AddComponent<Text>();
    manager->downloadButton = GameObject::Create("Download")->AddComponent<Button>();
    GameObject* bar = GameObject::CreateWith<RectTransform>("Bar");
    GameObject* fill = GameObject::CreateWith<RectTransform>("Fill", bar->transform());
    fillImage = fill->AddComponent<Image>();
    slider = bar->AddComponent<Slider>();
    // The slider's fill and the image whose colour the tests read are one object, so Red sees what
    // the player sees on the bar.
    slider->fillRect = static_cast<RectTransform*>(fill->transform());
    manager->downloadProgressSlider = slider;
    g->SetActive(true);
    manager->stallTimeout = 1;
  }
  void TearDown() override {
    {
      // The flag is set under the same mutex the handler waits with, so the wake-up cannot slip in
      // between its check and its wait. The inner block gives the lock up before the notify, and
      // the handler can go on at once.
      std::lock_guard lock(gateMutex);
      released = true;
    }
    gate.notify_all();
    // Removes the override a test may have set, so that it does not reach later tests.
    Application::SetReachabilityOverride(nullptr);
    StoreTest::TearDown();
  }

  // Runs frames until the download ends; returns the progress values seen.
  std::vector<float> Download(const std::string& url) {
    manager->url = url;
    manager->DownloadRepaints();
    std::vector<float> seen;
    // The transfer runs in real time while frames advance by a fixed step, so the limit is taken
    // from the clock. If it is reached, the check after the loop fails and the test does not hang.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (manager->downloading() && std::chrono::steady_clock::now() < deadline) {
      world.RunFrame(0.02f);
      seen.push_back(slider->value());
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(manager->downloading());
    return seen;
  }

  bool Red() const { return fillImage->color() == Color(1, 0, 0, 1); }

  World world;
  HttpTestServer server;
  fs::path data;
  ZipBuilder archive;
  std::string body;
  RepaintsManager* manager = nullptr;
  Slider* slider = nullptr;
  Image* fillImage = nullptr;
  std::mutex gateMutex;
  std::condition_variable gate;
  bool released = false;
};

TEST_F(RepaintDownloadTest, DownloadsInstallsAndShowsProgressAsBytesArrive) {
  auto seen = Download(server.Url("/Repaints.zip"));
  EXPECT_EQ(manager->downloadProgressText->text(), "noloc") << "the localized \"перекраскиустановлены\"";
  EXPECT_TRUE(fs::is_regular_file(data / "Repaints/T3SU/Red.png"));
  EXPECT_TRUE(fs::is_regular_file(data / "Repaints/ZiU-9/Blue.png"));
  EXPECT_TRUE(fs::is_regular_file(data / "Repaints/T3SU/Old.png"));
  EXPECT_EQ(ReadFile(data / "Repaints.zip"), body) << "the archive stays in place";
  EXPECT_FALSE(Red());
  EXPECT_EQ(slider->value(), 1.0f);
  // After a success the button stays off, whereas the failure cases expect it to be usable again.
  EXPECT_FALSE(manager->downloadButton->interactable());
  // Between the floor of 0.03 and the 0.5 of a finished transfer, by bytes.
  bool between = false;
  // One value strictly between the two is enough, as how many frames fall within the transfer
  // depends on the machine.
  for (float v : seen) between |= v > 0.03f && v < 0.5f;
  EXPECT_TRUE(between);
  for (const auto& p : Tree(data)) EXPECT_EQ(p.find(".download"), std::string::npos) << p;
}

TEST_F(RepaintDownloadTest, FailuresLeaveTheLibraryAndTheOldArchiveAsTheyWere) {
  // A port that nothing listens on: bind one through a server, then let it go.
  std::string refused;
  {
    HttpTestServer gone;
    // The address is kept while the server goes away at the end of the block, so the port was real
    // but now refuses connections.
    refused = gone.Url("/Repaints.zip");
  }
  // This is 1 MiB: the endless reply exceeds it, while the ordinary archive of this fixture stays
  // below.
  manager->maxDownloadBytes = 1 << 20;
  struct Case {
    std::string url;
    const char* error;  // part of the logged error
  };
  const Case cases[] = {
      {server.Url("/missing.zip"), "Ошибка скачивания: "},
      {refused, "Ошибка скачивания: "},
      {server.Url("/stall.zip"), "Ошибка скачивания: "},
      {server.Url("/truncated.zip"), "Ошибка скачивания: "},
      {server.Url("/huge.zip"), "Ошибка скачивания: "},
      {server.Url("/hostile.zip"), "Ошибка при распаковке: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    // The snapshots are taken anew for every case and the log is cleared, so a failure is pinned
    // to the case that caused it and the last error belongs to this download.
    const auto library = Tree(data / "Repaints");
    const std::string old = ReadFile(data / "Repaints.zip");
    log.messages.clear();
    Download(c.url);
    EXPECT_TRUE(Red());
    EXPECT_TRUE(manager->downloadButton->interactable()) << "the player may try again";
    EXPECT_EQ(Tree(data / "Repaints"), library);
    // The refused archive arrives whole and fails only when it is unpacked, so the stored zip is
    // compared just for the cases where the transfer itself breaks off.
    if (c.url.find("hostile") == std::string::npos) {
      EXPECT_EQ(ReadFile(data / "Repaints.zip"), old);
    }
    auto errors = log.Of(LogType::Error);
    ASSERT_FALSE(errors.empty());
    // A reverse search limited to position 0 matches only at the start, so this checks the
    // beginning of the message and leaves the details after it open.
    EXPECT_EQ(errors.back().rfind(c.error, 0), 0u) << errors.back();
    EXPECT_NE(manager->downloadProgressText->text().find("noloc"), std::string::npos);
    for (const auto& p : Tree(data)) EXPECT_EQ(p.find(".download"), std::string::npos) << p;
  }
}

TEST_F(RepaintDownloadTest, WithoutANetworkNothingIsRequested) {
  const NetworkReachability none = NetworkReachability::NotReachable;
  Application::SetReachabilityOverride(&none);
  // Names ending in .invalid are reserved and do not resolve, so even a request made by mistake
  // would reach no real server.
  manager->url = "http://repaints.invalid/Repaints.zip";
  manager->DownloadRepaints();
  // No frame has run since the call, so the manager must have given up at once and not after a
  // timeout.
  EXPECT_FALSE(manager->downloading());
  EXPECT_EQ(manager->downloadProgressText->text(), "Нет связи с сервером");
  // The bar is full here as it is after a success; only the red colour tells the two apart.
  EXPECT_EQ(slider->value(), 1.0f);
  EXPECT_TRUE(Red());
  EXPECT_TRUE(manager->downloadButton->interactable());
  EXPECT_EQ(log.Of(LogType::Error), std::vector<std::string>{"Нет связи с сервером"});
}

}  // namespace
}  // namespace zelv
