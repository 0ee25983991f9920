/*
 * Checks the repaint previews and their list against real PNG files in a scratch folder. One test
 * calls the static resize directly; the others build a manager over a template written to disk,
 * ask it to list a model's folder, and step a World because only the first preview comes at once.
 * Deletion is followed from a preview through the warning window to the file on disk, and then
 * back to the list.
 */
#include "game/content/RepaintsManager.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/GameObject.h"
#include "engine/core/SceneFile.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/content/RepaintFiles.h"
#include "game/content/RepaintPreviewPrefab.h"
#include "tests/game/content/RepaintTestSupport.h"
#include "tests/game/storage/StoreTestSupport.h"

namespace zelv {
namespace {

namespace fs = std::filesystem;
using testing::PngBytes;
using testing::WriteFile;

// The limit is a 256 x 256 box, and the longer side decides the scale: 1024 x 512 shrinks by 4 to
// 256 x 128, while 200 x 100 already fits and keeps its size. For 1000 x 1 the scaled height would
// be about 0.26, so the expected 1 checks that a side never drops to zero.
TEST(RepaintPreviewSize, KeepsTheAspectNeverEnlargesAndSamplesTheSource) {
  struct Case {
    int w, h, expectW, expectH;
  };
  for (Case c : {Case{1024, 512, 256, 128}, Case{200, 100, 200, 100}, Case{300, 300, 256, 256},
                 Case{512, 1024, 128, 256}, Case{1000, 1, 256, 1}, Case{1, 1, 1, 1}}) {
    Texture source(c.w, c.h, false);
    // Left half red, right half blue: the preview keeps the split.
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x)
        source.SetPixel(x, y, x < c.w / 2 ? Color32{255, 0, 0, 255} : Color32{0, 0, 255, 255});
    auto preview = RepaintsManager::ResizeTexture(source, 256, 256);
    EXPECT_EQ(preview->width(), c.expectW) << c.w << "x" << c.h;
    EXPECT_EQ(preview->height(), c.expectH) << c.w << "x" << c.h;
    EXPECT_FALSE(preview->mipmaps());
    // The 1 x 1 source has no left half, since 1 / 2 is 0 and its one pixel is blue, so the colour
    // check needs a wider image.
    if (c.w >= 4) {
      EXPECT_EQ(preview->GetPixel(0, 0), (Color32{255, 0, 0, 255}));
      EXPECT_EQ(preview->GetPixel(preview->width() - 1, preview->height() - 1), (Color32{0, 0, 255, 255}));
    }
  }
}

class RepaintsManagerTest : public testing::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    library = fs::path(Application::persistentDataPath()) / "Repaints";
    const std::string templatePath = (fs::path(Application::persistentDataPath()) / "Preview.json").string();
    // The icon and label references start with the root's own name, so renaming "Preview" or a
    // child means changing these paths too.
    WriteFile(templatePath, R"({"root": {"name": "Preview", "transform": {"component": "RectTransform"},
      "components": [{"component": "RepaintPreviewPrefab", "icon": "Preview/Icon:Image", "label": "Preview/Label:Text"}],
      "children": [{"name": "Icon", "transform": {"component": "RectTransform"}, "components": [{"component": "Image"}]},
                   {"name": "Label", "transform": {"component": "RectTransform"}, "components": [{"component": "Text"}]}]}})");
    GameObject* content = GameObject::CreateWith<RectTransform>("Content");
    warn = GameObject::Create("DeleteWarn");
    warn->SetActive(false);
    GameObject* warnText = GameObject::CreateWith<RectTransform>("WarnText");
    GameObject* pathText = GameObject::CreateWith<RectTransform>("PathText");
    GameObject* g = GameObject::Create("Repaints");
    // Kept inactive until every field below is set, so that whatever runs on activation finds the
    // manager fully wired.
    g->SetActive(false);
    manager = g->AddComponent<RepaintsManager>();
    manager->repaintPreviewPrefab = SceneFile::LoadTemplate(templatePath);
    // A fatal failure inside SetUp makes gtest skip the test body, so no test runs with an
    // unusable template.
    ASSERT_TRUE(manager->repaintPreviewPrefab.valid());
    manager->content = content->transform();
    manager->deleteWarn = warn;
    manager->deleteWarnText = warnText->AddComponent<Text>();
    manager->repaintsPathText = pathText->AddComponent<Text>();
    g->SetActive(true);
  }

  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (const auto& p : manager->prefabs) out.push_back(p->label->text());
    return out;
  }

  World world;
  fs::path library;
  GameObject* warn = nullptr;
  RepaintsManager* manager = nullptr;
};

TEST_F(RepaintsManagerTest, ListsOnePreviewPerFrameAndShowsBrokenFilesAsSuch) {
  WriteFile(library / "T3SU/Red.png", PngBytes(1024, 512));
  WriteFile(library / "T3SU/Blue.png", PngBytes(200, 100));
  WriteFile(library / "T3SU/Broken.png", "not an image");
  WriteFile(library / "T3SU/notes.txt", "ignored");
  // The files serve as the expected order below: preview i must belong to files[i]. The count of 3
  // shows that the text file is left out and the broken PNG is kept.
  const auto files = RepaintFiles::ListPngFiles((library / "T3SU").string());
  ASSERT_EQ(files.size(), 3u);

  manager->ReloadRepaintsList("T3SU");
  EXPECT_EQ(manager->repaintsPathText->text(), (library / "T3SU").string());
  EXPECT_EQ(manager->prefabs.size(), 1u) << "the first preview comes at once, the rest one per frame";
  // With one preview already present, two frames would complete the three; the third is slack.
  for (int i = 0; i < 3; ++i) world.RunFrame(0.02f);
  ASSERT_EQ(manager->prefabs.size(), 3u);
  ASSERT_EQ(manager->repaints.size(), 3u);
  for (size_t i = 0; i < files.size(); ++i) {
    const std::string name = RepaintFiles::RepaintName(files[i]);
    EXPECT_EQ(manager->prefabs[i]->label->text(), name);
    EXPECT_EQ(manager->prefabs[i]->gameObject()->name, name);
    EXPECT_EQ(manager->prefabs[i]->manager.get(), manager);
    const Texture& t = *manager->repaints[i];
    const auto expected = name == "Red" ? std::pair{256, 128} : name == "Blue" ? std::pair{200, 100} : std::pair{16, 16};
    EXPECT_EQ(std::pair(t.width(), t.height()), expected) << name;
    // Compares addresses, not pixels: the icon must show the very texture held in the manager's
    // list.
    EXPECT_EQ(manager->prefabs[i]->icon->sprite()->texture.get(), &t);
  }
  // Three PNG names, one of them unreadable, must give one warning in total.
  EXPECT_EQ(log.Of(LogType::Warning).size(), 1u);

  // Another model replaces the list; a missing folder shows its path and nothing else.
  manager->ReloadRepaintsList("MTV-82");
  world.RunFrame(0.02f);
  EXPECT_TRUE(manager->prefabs.empty());
  EXPECT_TRUE(manager->repaints.empty());
  EXPECT_EQ(manager->repaintsPathText->text(), (library / "MTV-82").string());
}

TEST_F(RepaintsManagerTest, DeleteAsksFirstAndOnlyAYesRemovesTheFile) {
  WriteFile(library / "T3SU/Red.png", PngBytes(8, 8));
  WriteFile(library / "T3SU/Blue.png", PngBytes(8, 8));
  manager->ReloadRepaintsList("T3SU");
  world.RunFrame(0.02f);
  ASSERT_EQ(manager->prefabs.size(), 2u);
  // The listing order is not assumed here, so Red is found by its label.
  RepaintPreviewPrefab* red = manager->prefabs[0]->label->text() == "Red" ? manager->prefabs[0].get() : manager->prefabs[1].get();

  red->DeleteRepaint();
  EXPECT_TRUE(warn->activeSelf());
  EXPECT_EQ(manager->deleteWarnText->text(), "Вы действительно хотите удалить перекраску Red?");
  EXPECT_EQ(manager->toDeleteRepaintPath, (library / "T3SU/Red.png").string());
  // A refusal must also clear the remembered path, otherwise a later yes could still act on it.
  manager->AcceptDelete(false);
  EXPECT_FALSE(warn->activeSelf());
  EXPECT_TRUE(manager->toDeleteRepaintPath.empty());
  EXPECT_TRUE(fs::exists(library / "T3SU/Red.png"));

  // Uses the same preview again, which relies on the refusal having left the list as it was.
  red->DeleteRepaint();
  manager->AcceptDelete(true);
  EXPECT_FALSE(warn->activeSelf());
  EXPECT_TRUE(manager->toDeleteRepaintPath.empty());
  EXPECT_FALSE(fs::exists(library / "T3SU/Red.png"));
  // The file is gone as soon as the answer is given; the list is only checked after a frame.
  world.RunFrame(0.02f);
  EXPECT_EQ(Names(), std::vector<std::string>{"Blue"});
}

}  // namespace
}  // namespace zelv
