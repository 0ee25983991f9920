/*
 * Loads small language files through the LocalizationManager and checks which texts, states and
 * log lines come out. Instance finds or creates the one persistent manager, LoadLocalizedText
 * starts a load, and the table becomes visible in a later frame, when isInitialized turns true.
 * Until then, and after a failed load, a lookup returns "noloc". A loaded table is kept for the
 * manager's whole life, so a test that needs another language destroys the manager first.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/ContentFile.h"
#include "game/localization/LocalizationManager.h"
#include "game/localization/LocalizedWord.h"
#include "tests/game/localization/LocalizationTestSupport.h"

namespace zelv {
namespace {

using test::LocalizationFixture;

class LocalizationManagerTest : public LocalizationFixture {
 protected:
  // Waits for the end of loading, not for success, so it also returns after a failed load; callers
  // look at isInitialized to tell the two apart.
  LocalizationManager* LoadAndWait(const std::string& fileName) {
    auto* m = LocalizationManager::Instance();
    m->LoadLocalizedText(fileName);
    FramesUntil([&] { return !m->isLoading(); });
    return m;
  }
  // As if the process started again: the living manager goes.
  void ForgetManager() {
    // Tests the static field, since calling Instance() here would create a manager only to destroy
    // it.
    if (LocalizationManager::instance) Object::DestroyImmediate(LocalizationManager::instance->gameObject());
  }
};

// Creating the manager reads no file: it is neither loading nor initialized, and lookups already
// answer "noloc" instead of failing.
TEST_F(LocalizationManagerTest, InstanceCreatesAPersistentManagerThatLoadsNothing) {
  auto* m = LocalizationManager::Instance();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->gameObject()->name, "LocalizationManager");
  EXPECT_TRUE(m->gameObject()->scene()->persistent);
  EXPECT_EQ(LocalizationManager::Instance(), m);
  EXPECT_FALSE(m->isLoading());
  EXPECT_FALSE(m->isInitialized);
  EXPECT_EQ(m->GetLocalizedValue("кмч"), "noloc");

  // A manager already in the scene is taken instead of a new one.
  ForgetManager();
  // The placed manager is adopted and also moved to the persistent scene, so it outlives the scene
  // it was put in.
  auto* placed = GameObject::Create("Placed")->AddComponent<LocalizationManager>();
  EXPECT_EQ(LocalizationManager::Instance(), placed);
  EXPECT_TRUE(placed->gameObject()->scene()->persistent);
}

TEST_F(LocalizationManagerTest, TableArrivesOneFrameLaterAtTheEarliest) {
  WriteLanguage("Russian.xml", Table({{"кмч", "км/ч"}, {"пусто", ""}}));
  auto* m = LocalizationManager::Instance();
  m->LoadLocalizedText("Russian.xml");
  EXPECT_TRUE(m->isLoading());
  EXPECT_EQ(m->GetLocalizedValue("кмч"), "noloc") << "in the frame the load starts";
  // The wait returns the number of frames it ran; at least one is required even for a tiny file,
  // so no caller may count on the table in the frame of its request.
  int frames = FramesUntil([&] { return m->isInitialized; });
  EXPECT_GE(frames, 1);
  ASSERT_TRUE(m->isInitialized);
  EXPECT_EQ(m->GetLocalizedValue("кмч"), "км/ч");
  EXPECT_EQ(m->GetLocalizedValue("пусто"), "") << "an empty text is not a missing one";
  EXPECT_EQ(m->GetLocalizedValue("нетакого"), "noloc");
  EXPECT_EQ(m->GetLocalizedValue("КМЧ"), "noloc") << "keys are case-sensitive";
  EXPECT_TRUE(Problems().empty());

  // A loaded table stays: asking again, even for another file, changes nothing.
  WriteLanguage("English.xml", Table({{"кмч", "km/h"}}));
  // The request is dropped at once, which shows in isLoading staying false; the three frames then
  // rule out a late change.
  m->LoadLocalizedText("English.xml");
  EXPECT_FALSE(m->isLoading());
  world.RunFrames(3);
  EXPECT_EQ(m->GetLocalizedValue("кмч"), "км/ч");
}

// Two of the five elements count. The entry inside group is not a direct child of the root and
// note is not an entry, while the extra lang attribute does no harm.
TEST_F(LocalizationManagerTest, EntriesAreDirectChildrenWithTheirWholeInnerText) {
  WriteLanguage("Russian.xml",
                "<localization>\n"
                "  <entry key=\"многострок\" lang=\"ru\">первая\r\nвторая</entry>\n"
                "  <entry key=\"смесь\">жирный <b>текст</b> &amp; <![CDATA[<сырой>]]></entry>\n"
                "  <group><entry key=\"вложенный\">нет</entry></group>\n"
                "  <note>игнор</note>\n"
                "</localization>\n");
  auto* m = LoadAndWait("Russian.xml");
  ASSERT_TRUE(m->isInitialized);
  EXPECT_EQ(m->localizedText.size(), 2u);
  // An XML parser turns a carriage return and line feed into a single line feed, so the expected
  // text has only the latter.
  EXPECT_EQ(m->GetLocalizedValue("многострок"), "первая\nвторая");
  // Inner text joins the pieces in order: the text inside the b element without its tags, the
  // decoded ampersand, and the CDATA content as written.
  EXPECT_EQ(m->GetLocalizedValue("смесь"), "жирный текст & <сырой>");
  EXPECT_EQ(m->GetLocalizedValue("вложенный"), "noloc");
}

// A file is taken whole or not at all. In the first three cases the entry "а" is well formed and
// comes before the fault, and still its lookup gives "noloc".
TEST_F(LocalizationManagerTest, FaultyFilesLeaveEveryLookupNoloc) {
  std::string unclosed = "<localization><entry key=\"а\">";
  for (int i = 0; i < 50000; ++i) unclosed += "<b>";
  // In the encoding case the declaration takes 38 bytes, the localization tag 14 and the entry tag
  // 15. That makes 67, so the first bad byte has the offset 67 counted from 0.
  const struct {
    const char* name;
    std::string xml;
    std::vector<std::string> logged;  // parts the error must name
  } cases[] = {
      {"malformed", "<localization>\n  <entry key=\"а\">1</entry>\n  <entry key=\"б\">2</entyr>\n</localization>\n",
       {"line 3", "malformed", "\"б\""}},
      {"no key", "<localization>\n  <entry key=\"а\">1</entry>\n  <entry name=\"б\">2</entry>\n</localization>\n",
       {"line 3", "no key attribute", "after key \"а\""}},
      {"duplicate", "<localization>\n  <entry key=\"а\">1</entry>\n  <entry key=\"б\">2</entry>\n  <entry key=\"а\">3</entry>\n</localization>\n",
       {"line 4", "\"а\" occurs twice", "first on line 2"}},
      // Shipped content that is not what it declares is refused, not shown mangled.
      {"unknown encoding", "<?xml version=\"1.0\" encoding=\"x-klingon\"?><localization><entry key=\"а\">1</entry></localization>",
       {"cannot be decoded", "x-klingon"}},
      {"bytes not in the declared encoding", "<?xml version=\"1.0\" encoding=\"utf-8\"?><localization><entry key=\"a\">\xCF\xF0</entry></localization>",
       {"cannot be decoded", "not valid UTF-8 at byte 67"}},
      {"unclosed nesting", unclosed, {"malformed"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new manager and an empty log for each case, so that the single problem expected below
    // belongs to this file alone.
    ForgetManager();
    log.messages.clear();
    std::string path = WriteLanguage("Russian.xml", c.xml);
    auto* m = LoadAndWait("Russian.xml");
    EXPECT_FALSE(m->isInitialized);
    EXPECT_EQ(m->GetLocalizedValue("а"), "noloc");
    // One fault gives one log line, and that line must hold the path as well as the details listed
    // for the case.
    ASSERT_EQ(Problems().size(), 1u);
    EXPECT_TRUE(Logged(path)) << Problems()[0];
    for (const auto& part : c.logged) EXPECT_TRUE(Logged(part)) << Problems()[0];
  }
}

// The bytes are not valid UTF-8, so the expected words appear only if the declared windows-1251 is
// honoured. The second entry nests 50000 elements around its text, a depth at which a reader that
// recurses per element could run out of stack.
TEST_F(LocalizationManagerTest, LanguageFilesAreReadInTheirDeclaredEncodingAndAnyDepth) {
  std::string deep = "<entry key=\"deep\">";
  for (int i = 0; i < 50000; ++i) deep += "<b>";
  deep += "\xE4\xED\xEE";  // "дно"
  for (int i = 0; i < 50000; ++i) deep += "</b>";
  deep += "</entry>";
  WriteLanguage("Russian.xml", "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<localization><entry key=\"hello\">"
                               "\xCF\xF0\xE8\xE2\xE5\xF2</entry>" + deep + "</localization>");
  auto* m = LoadAndWait("Russian.xml");
  ASSERT_TRUE(m->isInitialized) << (Problems().empty() ? "" : Problems()[0]);
  EXPECT_EQ(m->GetLocalizedValue("hello"), "Привет");
  EXPECT_EQ(m->GetLocalizedValue("deep"), "дно");
}

TEST_F(LocalizationManagerTest, LanguageFileOverTheSizeCapIsRefused) {
  const std::string path = WriteLanguage("Russian.xml", Table({{"кмч", "км/ч"}}));
  // The file begins with a good table and is only padded to one byte over the limit, so the error
  // has to name the limit as well as the path.
  std::filesystem::resize_file(path, LocalizationManager::kMaxFileBytes + 1);  // sparse: costs no disk
  auto* m = LoadAndWait("Russian.xml");
  EXPECT_FALSE(m->isInitialized);
  EXPECT_EQ(m->GetLocalizedValue("кмч"), "noloc");
  ASSERT_EQ(Problems().size(), 1u);
  EXPECT_TRUE(Logged(path)) << Problems()[0];
  EXPECT_TRUE(Logged(std::to_string(LocalizationManager::kMaxFileBytes))) << Problems()[0];
}

TEST_F(LocalizationManagerTest, MissingFileIsLoggedAndALaterLoadTriesAgain) {
  const std::string path = ContentFile::Describe(LocalizationManager::LocalizationFolder() + "/Klingon.xml");
  // A failed load leaves the manager neither loading nor initialized, and in that state it accepts
  // another request.
  auto* m = LoadAndWait("Klingon.xml");
  EXPECT_FALSE(m->isInitialized);
  EXPECT_EQ(Problems(), std::vector<std::string>{"Cannot find file at path: " + path});
  EXPECT_EQ(m->GetLocalizedValue("кмч"), "noloc");

  WriteLanguage("Russian.xml", Table({{"кмч", "км/ч"}}));
  // Instance gives the same manager again, so m shows the result of this second load.
  LoadAndWait("Russian.xml");
  EXPECT_TRUE(m->isInitialized);
  EXPECT_EQ(m->GetLocalizedValue("кмч"), "км/ч");
}

TEST_F(LocalizationManagerTest, FileNameCannotLeaveTheLanguageFolder) {
  // A language file planted one folder up must not be read through an edited setting.
  std::ofstream(root / "StreamingAssets" / "Evil.xml") << Table({{"кмч", "взлом"}});
  // The target does exist and is a proper table, so the failure comes from the name and not from a
  // missing file. It is reported like any file that is not found.
  auto* m = LoadAndWait("../Evil.xml");
  EXPECT_FALSE(m->isInitialized);
  EXPECT_TRUE(Logged("Cannot find file at path: "));
  EXPECT_EQ(m->GetLocalizedValue("кмч"), "noloc");
}

// Later requests in one frame replace the file name instead of starting a second read. For Russian
// and then German the table is the German one; had the first load finished before the second
// request, Russian would have stayed.
TEST_F(LocalizationManagerTest, RequestsInTheSameFrameReadOnceAndTheLastFileWins) {
  WriteLanguage("Russian.xml", Table({{"кмч", "км/ч"}}));
  WriteLanguage("German.xml", Table({{"кмч", "km/h"}}));
  auto* m = LocalizationManager::Instance();
  m->LoadLocalizedText("Russian.xml");
  m->LoadLocalizedText("Russian.xml");  // a second scene object asking for the same file
  FramesUntil([&] { return !m->isLoading(); });
  EXPECT_TRUE(m->isInitialized);
  EXPECT_TRUE(Problems().empty());

  ForgetManager();
  auto* n = LocalizationManager::Instance();
  n->LoadLocalizedText("Russian.xml");
  n->LoadLocalizedText("German.xml");
  FramesUntil([&] { return !n->isLoading(); });
  EXPECT_TRUE(n->isInitialized);
  EXPECT_EQ(n->GetLocalizedValue("кмч"), "km/h");
}

TEST_F(LocalizationManagerTest, ManagerInAReloadedSceneRemovesItsOwnObject) {
  WriteLanguage("Russian.xml", Table({{"кмч", "км/ч"}}));
  // The scene brings its own manager on each load, as a menu that the player returns to would.
  SceneManager::SetBuildList({{"Menu", "", [](Scene&) {
                                 GameObject::Create("SceneManager")->AddComponent<LocalizationManager>();
                                 return true;
                               }}});
  SceneManager::LoadScene("Menu");
  // The first call adopts the scene's manager and makes it persistent, so it survives the second
  // LoadScene below.
  auto* first = LocalizationManager::Instance();
  EXPECT_EQ(first->gameObject()->name, "SceneManager");
  first->LoadLocalizedText("Russian.xml");
  FramesUntil([&] { return first->isInitialized; });

  SceneManager::LoadScene("Menu");  // the scene's manager comes again
  // The newcomer's object goes by the end of a frame, so the count is taken only after one has
  // run.
  world.RunFrame(0.02f);
  EXPECT_EQ(FindObjectsOfType<LocalizationManager>().size(), 1u);
  EXPECT_EQ(LocalizationManager::Instance(), first);
  EXPECT_EQ(first->GetLocalizedValue("кмч"), "км/ч");
}

// A word kept by a component that shows it every step follows the table: the table
// arriving, another key, and another language's table in a new manager.
TEST_F(LocalizationManagerTest, AKeptWordFollowsTheTableAndItsKey) {
  WriteLanguage("Russian.xml", Table({{"кмч", "км/ч"}, {"нет", "нет"}}));
  WriteLanguage("English.xml", Table({{"кмч", "km/h"}, {"нет", "none"}}));
  LocalizedWord word;
  LocalizationManager::Instance()->LoadLocalizedText("Russian.xml");
  // This early answer must not be kept by the word, or the text would still be "noloc" after the
  // table has arrived.
  EXPECT_EQ(word.Get("кмч"), "noloc") << "while the table is on its way";
  FramesUntil([] { return LocalizationManager::Instance()->isInitialized; });
  EXPECT_EQ(word.Get("кмч"), "км/ч");
  // One word object is asked for two keys in turn, so what it keeps has to be tied to the key as
  // well as to the table.
  EXPECT_EQ(word.Get("нет"), "нет");
  EXPECT_EQ(word.Get("кмч"), "км/ч");
  // The English table comes in a new manager; a word that remembered only its key would go on
  // showing "км/ч".
  ForgetManager();
  LoadAndWait("English.xml");
  EXPECT_EQ(word.Get("кмч"), "km/h");
}

}  // namespace
}  // namespace zelv
