/*
 * Drives WebRequest against local files and an HTTP server running beside the test, then checks
 * the result, error text, byte counts and files left on disk. A test sends a request and runs
 * World frames until the operation reports that it is done, because its fields change as frames
 * run and not while SendWebRequest is being called. Server handlers run at the same time as the
 * test, so a test that needs a half-finished transfer parks its handler on a Gate and opens it
 * later. The fixture gives each of its tests a fresh folder, which makes checks for missing or
 * leftover files meaningful.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/platform/DownloadHandlerBuffer.h"
#include "engine/platform/DownloadHandlerFile.h"
#include "engine/platform/WebRequest.h"
#include "support/HttpTestServer.h"

namespace zelv {
namespace {

namespace fs = std::filesystem;
using test::HttpTestServer;

// Opened by the test to let a server handler go on.
struct Gate {
  // Guards open, which the test writes while a server handler may be reading it.
  std::mutex m;
  std::condition_variable cv;
  bool open = false;
  // The flag changes under the lock, so a handler cannot check it, miss the change and then sleep
  // through the notification. Notifying after the lock is released lets the woken handler take the
  // mutex at once.
  void Open() {
    {
      std::lock_guard<std::mutex> lock(m);
      open = true;
    }
    cv.notify_all();
  }
  // Returns true once the gate is open, or false if the server starts to stop first. Stopping the
  // server does not signal cv, so the wait wakes every 20 ms to ask again; without that a closed
  // gate would hold the handler for ever.
  bool Wait(const HttpTestServer& server) {
    std::unique_lock<std::mutex> lock(m);
    while (!open && !server.stopping()) cv.wait_for(lock, std::chrono::milliseconds(20));
    return open;
  }
};

// Makes a repeatable body of n letters. Stepping by 7 visits all 26 letters before repeating:
// positions 0, 1, 2, 3 and 4 give a, h, o, v and c (28 % 26 = 2). Lost or shifted bytes therefore
// show up in a plain comparison.
std::string Pattern(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>('a' + (i * 7) % 26);
  return s;
}

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened reads as an empty
// string, so a comparison with non-empty text also proves that the file exists.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Creates missing parent folders and replaces earlier content. The stream is a temporary, so it is
// flushed and closed before the function returns and a request can read the file straight away.
void WriteFile(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

class WebRequestTest : public ::testing::Test {
 protected:
  // The folder is named after the running test and emptied first, so files from an earlier run
  // cannot make a check pass or fail.
  void SetUp() override {
    dir = fs::path(Application::persistentDataPath()) / "webrequest" /
          ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  // Runs frames until the request ends or `predicate` holds, with a real-time cap.
  template <class P>
  bool RunUntil(P predicate, double seconds = 10) {
    // The cap is real time on a steady clock, separate from the 0.02 s of game time passed to each
    // frame.
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // The predicate is tested before the first frame, so a condition that already holds runs no
    // frame at all.
    while (!predicate()) {
      if (std::chrono::steady_clock::now() > end) return false;
      world.RunFrame(0.02f);
      // Gives the transfer and the server handlers time to work instead of spinning through
      // frames.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  bool RunUntilDone(const std::shared_ptr<WebRequestOperation>& op, double seconds = 10) {
    return RunUntil([&] { return op->isDone; }, seconds);
  }
  // Fetches url into target and returns the operation after it has ended, whatever the result;
  // callers check that themselves. It uses EXPECT because the fatal ASSERT macros need a function
  // that returns void.
  std::shared_ptr<WebRequestOperation> Download(const std::string& url, const fs::path& target) {
    auto r = WebRequest::Get(url);
    r->downloadHandler = std::make_shared<DownloadHandlerFile>(target.string());
    auto op = r->SendWebRequest();
    EXPECT_TRUE(RunUntilDone(op));
    return op;
  }
  // Searches the subfolders too, since a target may sit in a folder made during the download.
  // extension() gives just the last suffix, so "Repaints.zip.1-0.download" counts as ".download".
  bool NoTemporaryFiles() {
    for (auto& e : fs::recursive_directory_iterator(dir)) {
      if (e.path().extension() == ".download") return false;
    }
    return true;
  }

  // Belongs to the fixture, so it exists before a test sends its request and its frames move the
  // operation forward.
  World world;
  fs::path dir;
};

TEST_F(WebRequestTest, ReadsLocalFilesByPathAndFileUrl) {
  // The first three bytes are the UTF-8 byte order mark, hence substr(3) below. The escape \xBF
  // ends at '<' because that is not a hex digit; a body starting with a letter such as 'a' would
  // be swallowed by the escape.
  const std::string body = "\xEF\xBB\xBF<localization>Привет</localization>";
  fs::path file = dir / "Папка с пробелом" / "Russian.xml";
  WriteFile(file, body);
  const std::string path = file.string();
  std::string encoded;
  // Escapes spaces alone and leaves the Cyrillic bytes raw, so "a b" becomes "a%20b". The address
  // then mixes escaped and unescaped characters, and both must lead to the same file.
  for (char c : path) encoded += (c == ' ') ? std::string("%20") : std::string(1, c);
  for (const std::string& url : {path, "file://" + path, "file://" + encoded, "file://localhost" + encoded}) {
    SCOPED_TRACE(url);
    auto op = WebRequest::Get(url)->SendWebRequest();
    EXPECT_FALSE(op->isDone) << "results appear only when the main thread refreshes them";
    ASSERT_TRUE(RunUntilDone(op));
    EXPECT_EQ(op->result, WebRequestResult::Success) << op->error;
    EXPECT_EQ(op->error, "");
    EXPECT_EQ(op->text(), body.substr(3)) << "text drops the byte order mark";
    auto* buffer = dynamic_cast<DownloadHandlerBuffer*>(op->downloadHandler.get());
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->data().size(), body.size()) << "data keeps every byte";
    // Counts bytes as received, so the three bytes of the mark are included although text() leaves
    // them out.
    EXPECT_EQ(op->downloadedBytes, body.size());
    EXPECT_EQ(op->totalBytes, static_cast<int64_t>(body.size()));
    EXPECT_FLOAT_EQ(op->progress, 1.0f);
  }
}

TEST_F(WebRequestTest, UnreadableLocalAddressesAreConnectionErrors) {
  fs::create_directories(dir / "folder");
  const std::string missing = (dir / "Klingon.xml").string();
  // errorMentions is a part of the message that must name the culprit. The folder exists but is no
  // file to read, and a file address with a foreign host must fail instead of reading the local
  // /etc/hosts. The empty address also reports through an operation, so callers have a single
  // place to look for errors.
  const struct {
    std::string url;
    std::string errorMentions;
  } cases[] = {
      {missing, missing},
      {"file://" + missing, missing},
      {(dir / "folder").string(), "folder"},
      {"file://example.org/etc/hosts", "example.org"},
      {"", "No address"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    auto op = WebRequest::Get(c.url)->SendWebRequest();
    ASSERT_TRUE(RunUntilDone(op));
    EXPECT_EQ(op->result, WebRequestResult::ConnectionError);
    EXPECT_NE(op->error.find(c.errorMentions), std::string::npos) << op->error;
    EXPECT_EQ(op->text(), "");
    EXPECT_FALSE(op->succeeded());
  }
}

TEST_F(WebRequestTest, HttpDownloadReportsProgressWhileTheBodyArrives) {
  HttpTestServer server;
  const std::string body = Pattern(256 * 1024);
  Gate gate;
  server.Route("/Repaints.zip", [&](int fd, const std::string&) {
    std::string head = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
    // Sends 65536 of the 262144 bytes and then holds the rest. Progress stays at 0.25 until the
    // gate opens, so the checks in between do not depend on timing.
    HttpTestServer::Send(fd, head + body.substr(0, body.size() / 4));
    if (gate.Wait(server)) HttpTestServer::Send(fd, body.substr(body.size() / 4));
  });
  auto op = WebRequest::Get(server.Url("/Repaints.zip"))->SendWebRequest();
  // Waits for both fields, as the checks below need the size from the header as well as the first
  // quarter of the body.
  ASSERT_TRUE(RunUntil([&] { return op->downloadedBytes >= body.size() / 4 && op->totalBytes > 0; }));
  EXPECT_FALSE(op->isDone);
  EXPECT_EQ(op->result, WebRequestResult::InProgress);
  EXPECT_EQ(op->totalBytes, static_cast<int64_t>(body.size()));
  EXPECT_NEAR(op->progress, 0.25f, 0.01f);
  gate.Open();
  ASSERT_TRUE(RunUntilDone(op));
  EXPECT_EQ(op->result, WebRequestResult::Success) << op->error;
  EXPECT_EQ(op->responseCode, 200);
  EXPECT_EQ(op->text(), body);
  EXPECT_FLOAT_EQ(op->progress, 1.0f);
}

TEST_F(WebRequestTest, HttpOutcomes) {
  HttpTestServer server;
  server.Route("/ok", [](int fd, const std::string&) { HttpTestServer::Respond(fd, 200, "OK", "payload"); });
  server.Route("/gone", [](int fd, const std::string&) { HttpTestServer::Respond(fd, 500, "Internal Server Error", "oops"); });
  // The handler builds the full address from the server when it is called, so it captures the
  // server by reference.
  server.Route("/moved", [&](int fd, const std::string&) {
    HttpTestServer::Respond(fd, 302, "Found", "", "Location: " + server.Url("/ok") + "\r\n");
  });
  server.Route("/loop", [&](int fd, const std::string&) {
    HttpTestServer::Respond(fd, 302, "Found", "", "Location: " + server.Url("/loop") + "\r\n");
  });
  // A redirect from HTTP to a file address must end in an error, not be followed to the local
  // disk.
  server.Route("/elsewhere", [](int fd, const std::string&) {
    HttpTestServer::Respond(fd, 302, "Found", "", "Location: file:///etc/passwd\r\n");
  });
  // The header promises 1000 bytes but 11 follow. Status 200 alone must not count as success.
  server.Route("/cut", [](int fd, const std::string&) {
    HttpTestServer::Send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\nConnection: close\r\n\r\nonly a part");
  });
  // A port that nothing listens on: bind one, then let it go.
  std::string refused;
  { HttpTestServer closed; refused = closed.Url("/x"); }

  // A status that arrived is kept even when the request then fails: 302 for /elsewhere and 200 for
  // /cut. The code is 0 where no HTTP answer came. No route is set for /missing, so the server's
  // own 404 page supplies its text.
  const struct {
    std::string url;
    WebRequestResult result;
    long code;
    std::string error;  // a part of the error text
    std::string text;
  } cases[] = {
      {server.Url("/ok"), WebRequestResult::Success, 200, "", "payload"},
      {server.Url("/moved"), WebRequestResult::Success, 200, "", "payload"},
      {server.Url("/missing"), WebRequestResult::ProtocolError, 404, "HTTP/1.1 404 Not Found", "no such page"},
      {server.Url("/gone"), WebRequestResult::ProtocolError, 500, "HTTP/1.1 500 Internal Server Error", "oops"},
      {server.Url("/loop"), WebRequestResult::ProtocolError, 302, "redirect", ""},
      {server.Url("/elsewhere"), WebRequestResult::ConnectionError, 302, "", ""},
      {server.Url("/cut"), WebRequestResult::ConnectionError, 200, "", ""},
      {refused, WebRequestResult::ConnectionError, 0, "", ""},
      {"ftp://127.0.0.1/file", WebRequestResult::ConnectionError, 0, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    auto op = WebRequest::Get(c.url)->SendWebRequest();
    ASSERT_TRUE(RunUntilDone(op));
    EXPECT_EQ(op->result, c.result) << WebRequestResultName(op->result) << ": " << op->error;
    EXPECT_EQ(op->responseCode, c.code);
    // Success needs an empty error and a failure a non-empty one. An empty error in a failing row
    // adds no further demand, because find("") matches any text.
    if (c.result == WebRequestResult::Success) {
      EXPECT_EQ(op->error, "");
    } else {
      EXPECT_NE(op->error, "");
      EXPECT_NE(op->error.find(c.error), std::string::npos) << op->error;
    }
    // An empty text in the table means that the body is not compared.
    if (!c.text.empty()) {
      EXPECT_EQ(op->text(), c.text);
    }
  }
}

TEST_F(WebRequestTest, FileDownloadAppearsWholeOrNotAtAll) {
  HttpTestServer server;
  const std::string body = Pattern(100 * 1024);
  server.Route("/Repaints.zip", [&](int fd, const std::string&) { HttpTestServer::Respond(fd, 200, "OK", body); });
  server.Route("/cut.zip", [](int fd, const std::string&) {
    HttpTestServer::Send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\nConnection: close\r\n\r\nPK\x03\x04 half");
  });
  // The folder "new" does not exist yet, so the download has to create it.
  const fs::path fresh = dir / "new" / "Repaints.zip";
  auto ok = Download(server.Url("/Repaints.zip"), fresh);
  EXPECT_EQ(ok->result, WebRequestResult::Success) << ok->error;
  EXPECT_EQ(ReadAll(fresh), body) << "missing folders are created";
  EXPECT_EQ(ok->text(), "") << "a file download keeps nothing in memory";

  // Failures keep an earlier good copy and leave no partial file.
  const fs::path kept = dir / "Repaints.zip";
  WriteFile(kept, "earlier good archive");
  // One transfer breaks off in the middle and the other ends with a 404. Neither the partial
  // archive nor the error page may replace the earlier copy.
  for (const std::string& path : {std::string("/cut.zip"), std::string("/missing.zip")}) {
    SCOPED_TRACE(path);
    auto op = Download(server.Url(path), kept);
    EXPECT_NE(op->result, WebRequestResult::Success);
    EXPECT_EQ(ReadAll(kept), "earlier good archive");
    EXPECT_TRUE(NoTemporaryFiles());
  }
  // Also when the source is a missing local file.
  auto local = Download((dir / "nothing.zip").string(), kept);
  EXPECT_EQ(local->result, WebRequestResult::ConnectionError);
  EXPECT_EQ(ReadAll(kept), "earlier good archive");
  EXPECT_TRUE(NoTemporaryFiles());
}

TEST_F(WebRequestTest, UnwritableTargetIsADataProcessingError) {
  HttpTestServer server;
  server.Route("/a", [](int fd, const std::string&) { HttpTestServer::Respond(fd, 200, "OK", "body"); });
  // A plain file stands where a folder is needed, so creating the target fails for any user.
  // Permission bits would not do here, since root ignores them.
  WriteFile(dir / "plain-file", "x");
  const fs::path target = dir / "plain-file" / "Repaints.zip";  // a folder that is a file
  auto op = Download(server.Url("/a"), target);
  // The server answered 200, so this separates a failure to store the body from a failure of the
  // connection.
  EXPECT_EQ(op->result, WebRequestResult::DataProcessingError);
  EXPECT_NE(op->error.find("plain-file"), std::string::npos) << op->error;
  EXPECT_TRUE(NoTemporaryFiles());
}

TEST_F(WebRequestTest, AbortStopsATransferAndLeavesNoFile) {
  HttpTestServer server;
  Gate never;
  server.Route("/slow", [&](int fd, const std::string&) {
    HttpTestServer::Send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\nConnection: close\r\n\r\nfirst bytes");
    // Keeps the connection open after 11 of the promised 100000 bytes, so the transfer cannot end
    // by itself before Abort is called.
    never.Wait(server);
  });
  auto request = WebRequest::Get(server.Url("/slow"));
  request->downloadHandler = std::make_shared<DownloadHandlerFile>((dir / "slow.bin").string());
  auto op = request->SendWebRequest();
  EXPECT_EQ(request->SendWebRequest(), op) << "a request is sent once";
  // Aborting after the first bytes makes sure that a running transfer is stopped, not one that has
  // yet to start.
  ASSERT_TRUE(RunUntil([&] { return op->downloadedBytes > 0; }));
  request->Abort();
  ASSERT_TRUE(RunUntilDone(op, 5));
  EXPECT_EQ(op->result, WebRequestResult::ConnectionError);
  EXPECT_EQ(op->error, "Request aborted");
  EXPECT_FALSE(fs::exists(dir / "slow.bin"));
  EXPECT_TRUE(NoTemporaryFiles());
  never.Open();
}

TEST_F(WebRequestTest, StalledTransferTimesOut) {
  HttpTestServer server;
  Gate never;
  server.Route("/stall", [&](int fd, const std::string&) {
    // The headers arrive but none of the 10 body bytes do, so the connection works and then goes
    // silent.
    HttpTestServer::Send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 10\r\nConnection: close\r\n\r\n");
    never.Wait(server);
  });
  auto request = WebRequest::Get(server.Url("/stall"));
  // Shortened so that the failure comes well within the 10 seconds RunUntilDone allows.
  request->stallTimeout = 1;
  auto op = request->SendWebRequest();
  ASSERT_TRUE(RunUntilDone(op, 10));
  EXPECT_EQ(op->result, WebRequestResult::ConnectionError);
  EXPECT_NE(op->error, "");
  never.Open();
}

TEST_F(WebRequestTest, BodiesOverTheSizeCapFailWithoutKeepingThem) {
  HttpTestServer server;
  const std::string body = Pattern(64 * 1024);
  server.Route("/sized", [&](int fd, const std::string&) { HttpTestServer::Respond(fd, 200, "OK", body); });
  // No Content-Length: the cap has to hold while the body streams in.
  server.Route("/chunked", [&](int fd, const std::string&) {
    HttpTestServer::Send(fd, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n");
    // Each chunk is hexadecimal 1000, or 4096 bytes, so 16 of them make 65536, the size of body.
    // They repeat its first 4096 bytes, so the content differs from body and just the size can be
    // compared later.
    for (int i = 0; i < 16; ++i) {
      // Sending fails once the client has hung up at its cap, and the handler then stops early.
      if (!HttpTestServer::Send(fd, "1000\r\n" + body.substr(0, 4096) + "\r\n")) return;
    }
    HttpTestServer::Send(fd, "0\r\n\r\n");
  });
  const fs::path local = dir / "big.bin";
  WriteFile(local, body);
  const fs::path target = dir / "kept.bin";
  for (const std::string& url : {server.Url("/sized"), server.Url("/chunked"), local.string()}) {
    for (bool toFile : {false, true}) {
      SCOPED_TRACE(url + (toFile ? " to a file" : " to memory"));
      // Written again in each round, so every combination starts from a known earlier copy.
      WriteFile(target, "earlier copy");
      auto request = WebRequest::Get(url);
      request->maxBytes = 10000;
      if (toFile) request->downloadHandler = std::make_shared<DownloadHandlerFile>(target.string());
      auto op = request->SendWebRequest();
      ASSERT_TRUE(RunUntilDone(op));
      EXPECT_EQ(op->result, WebRequestResult::DataProcessingError) << op->error;
      EXPECT_NE(op->error.find("10000"), std::string::npos) << "names the limit: " << op->error;
      EXPECT_EQ(op->text(), "");
      // The count may not pass the cap even when an arriving piece would cross it: two chunks make
      // 8192 bytes and a third would make 12288.
      EXPECT_LE(op->downloadedBytes, 10000u);
      EXPECT_EQ(ReadAll(target), "earlier copy");
      EXPECT_TRUE(NoTemporaryFiles());
    }
  }
  // At the cap exactly, and with the cap switched off, the body arrives whole.
  for (std::uint64_t cap : {static_cast<std::uint64_t>(body.size()), std::uint64_t{0}}) {
    auto request = WebRequest::Get(server.Url("/chunked"));
    request->maxBytes = cap;
    auto op = request->SendWebRequest();
    ASSERT_TRUE(RunUntilDone(op));
    EXPECT_EQ(op->result, WebRequestResult::Success) << cap << ": " << op->error;
    EXPECT_EQ(op->text().size(), body.size());
  }
}

TEST_F(WebRequestTest, DrippingServerMeetsTheOverallDeadline) {
  const WebRequest defaults;
  EXPECT_GT(defaults.timeout, 0) << "no request may live for ever by default";
  EXPECT_GT(defaults.maxBytes, 0u) << "no body may fill the memory by default";
  HttpTestServer server;
  // Four bytes a second passes any stall check.
  server.Route("/drip", [&](int fd, const std::string&) {
    HttpTestServer::Send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\nConnection: close\r\n\r\n");
    // Ends when the client drops the connection or the server stops. Sending 4 bytes every 250 ms
    // is about 16 bytes a second, so the promised 100000 would take well over an hour.
    while (!server.stopping() && HttpTestServer::Send(fd, "drip")) {
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
  });
  auto request = WebRequest::Get(server.Url("/drip"));
  request->timeout = 1;
  request->downloadHandler = std::make_shared<DownloadHandlerFile>((dir / "drip.bin").string());
  auto op = request->SendWebRequest();
  ASSERT_TRUE(RunUntilDone(op, 8));
  EXPECT_EQ(op->result, WebRequestResult::ConnectionError);
  // Data was flowing when the request ended, so the overall limit stopped it and not a silent
  // connection.
  EXPECT_GT(op->downloadedBytes, 0u);
  EXPECT_FALSE(fs::exists(dir / "drip.bin"));
  EXPECT_TRUE(NoTemporaryFiles());
}

TEST_F(WebRequestTest, ConcurrentDownloadsOfOneTargetEachWriteTheirOwnTemporaryFile) {
  HttpTestServer server;
  Gate gate;
  // Both bodies have the same length, so a mix of the two would show in the content and not in the
  // size.
  const std::string first = Pattern(50000), second = std::string(50000, 'z');
  for (const auto& [route, body] : {std::pair{"/a", &first}, std::pair{"/b", &second}}) {
    // body is captured by value because the loop's pairs are gone when the handlers run. The
    // strings it points to live until the end of the test.
    server.Route(route, [&, body](int fd, const std::string&) {
      const std::string& b = *body;
      HttpTestServer::Send(fd, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(b.size()) +
                                   "\r\nConnection: close\r\n\r\n" + b.substr(0, 100));
      if (gate.Wait(server)) HttpTestServer::Send(fd, b.substr(100));
    });
  }
  // What a killed earlier run left behind goes; a live writer's file would stay.
  const fs::path target = dir / "Repaints.zip";
  const fs::path orphan = dir / "Repaints.zip.2147483646-0.download";
  WriteFile(orphan, "half of an old download");
  std::vector<std::shared_ptr<DownloadHandlerFile>> handlers;
  std::vector<std::shared_ptr<WebRequestOperation>> ops;
  for (const char* route : {"/a", "/b"}) {
    auto request = WebRequest::Get(server.Url(route));
    // The test keeps its own pointer to each handler so that it can ask for the temporary path
    // during the transfer.
    handlers.push_back(std::make_shared<DownloadHandlerFile>(target.string()));
    request->downloadHandler = handlers.back();
    ops.push_back(request->SendWebRequest());
  }
  // Both transfers are now held after their first 100 bytes, so both temporary files must exist
  // side by side.
  ASSERT_TRUE(RunUntil([&] { return ops[0]->downloadedBytes >= 100 && ops[1]->downloadedBytes >= 100; }));
  EXPECT_NE(handlers[0]->temporaryPath(), handlers[1]->temporaryPath());
  for (auto& h : handlers) {
    EXPECT_TRUE(fs::exists(h->temporaryPath())) << h->temporaryPath();
    EXPECT_EQ(fs::path(h->temporaryPath()).extension(), ".download");
  }
  EXPECT_FALSE(fs::exists(orphan));
  // One call frees both handlers. Either may finish last, which is why the check below accepts
  // either body.
  gate.Open();
  for (auto& op : ops) {
    ASSERT_TRUE(RunUntilDone(op));
    EXPECT_EQ(op->result, WebRequestResult::Success) << op->error;
  }
  const std::string got = ReadAll(target);
  EXPECT_TRUE(got == first || got == second) << "one whole body, never a mix";
  EXPECT_TRUE(NoTemporaryFiles());
}

// The way game code uses it: a timed task polls the operation once per frame.
class Fetcher : public Component {
 public:
  ZELV_COMPONENT(Fetcher)
  std::string url, got;
  // Counts the polls that found the request unfinished; at least one shows that the task really
  // waited.
  int framesWaited = 0;
  bool finished = false;
  void Begin() { StartCoroutine(Fetch()); }
  Task Fetch() {
    // op lives in the coroutine's own frame, so it keeps the operation alive between polls and the
    // lambda may hold it by reference.
    auto op = WebRequest::Get(url)->SendWebRequest();
    co_await WaitUntil([&] {
      if (!op->isDone) framesWaited++;
      return op->isDone;
    });
    got = op->succeeded() ? op->text() : "failed: " + op->error;
    finished = true;
  }
};

TEST_F(WebRequestTest, TimedTaskWaitsForTheRequest) {
  WriteFile(dir / "a.txt", "text from disk");
  auto* f = GameObject::Create("fetcher")->AddComponent<Fetcher>();
  // Set before Begin, because Fetch reads url when it starts the request.
  f->url = (dir / "a.txt").string();
  f->Begin();
  EXPECT_FALSE(f->finished) << "never completes in the frame it starts";
  ASSERT_TRUE(RunUntil([&] { return f->finished; }));
  EXPECT_EQ(f->got, "text from disk");
  EXPECT_GE(f->framesWaited, 1);
}

TEST(WebRequestOutsideFrames, EndingTheWorldAbortsWhatStillRuns) {
  HttpTestServer server;
  Gate never;
  server.Route("/hang", [&](int fd, const std::string&) {
    HttpTestServer::Send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 10\r\nConnection: close\r\n\r\nab");
    never.Wait(server);
  });
  // Declared outside the inner block so that the operation can still be inspected after the world
  // is gone. This test does without the fixture, whose world would last until the end.
  std::shared_ptr<WebRequestOperation> op;
  {
    World world;
    op = WebRequest::Get(server.Url("/hang"))->SendWebRequest();
    for (int i = 0; i < 5000 && op->downloadedBytes == 0; ++i) {
      world.RunFrame(0.02f);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Proves that the transfer was under way, so ending the world has something to abort.
    ASSERT_GT(op->downloadedBytes, 0u);
  }  // must not hang
  // No frame runs after the block, so ending the world must itself have finished the operation.
  EXPECT_TRUE(op->isDone);
  EXPECT_EQ(op->error, "Request aborted");
  never.Open();

  // Without a world, Wait drives a request to its end.
  server.Route("/ok", [](int fd, const std::string&) { HttpTestServer::Respond(fd, 200, "OK", "fine"); });
  auto direct = WebRequest::Get(server.Url("/ok"))->SendWebRequest();
  ASSERT_TRUE(direct->Wait(10));
  EXPECT_EQ(direct->text(), "fine");
}

}  // namespace
}  // namespace zelv
