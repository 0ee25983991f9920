/*
 * Checks how repaint pictures from the library folder end up on a car's meshes, both when the
 * player picks one and when one is drawn at random. Pictures are written into the store's data
 * folder and cars are built by hand around one shared template material. The picker lists the
 * files of the current tram and puts the chosen one on its meshes, while Init on a car makes the
 * random choice. Tests tell the outcomes apart by comparing material pointers with the template.
 * The statistics counter must rise for picked repaints only.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/Random.h"
#include "engine/render/MeshRenderer.h"
#include "game/content/RepaintFiles.h"
#include "game/content/Repaints.h"
#include "game/fleet/Switcher.h"
#include "game/vehicle/Tram.h"
#include "tests/game/content/RepaintTestSupport.h"
#include "tests/game/storage/StoreTestSupport.h"

namespace zelv {
namespace {

namespace fs = std::filesystem;
using testing::PngBytes;
using testing::WriteFile;

class RepaintApplicationTest : public testing::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    library = fs::path(Application::persistentDataPath()) / "Repaints";
    // The cutout mode and cutoff are set on the template so that a test can see them carried over
    // to a repaint made from it.
    livery = std::make_shared<Material>("Standard");
    livery->SetFloat("_Mode", 1);
    livery->SetFloat("_Cutoff", 0.5f);
    standard = std::make_shared<Texture>(4, 4);
    livery->SetMainTexture(standard);
  }

  // An inactive car named `name` whose two body meshes take repaints.
  Tram* Car(const std::string& name, const std::string& folder) {
    GameObject* g = GameObject::Create(name);
    // The car is inactive before the component is added, and the tests call Init themselves once
    // the folder and meshes are filled in.
    g->SetActive(false);
    auto* tram = g->AddComponent<Tram>();
    tram->tramRepaint.folderName = folder;
    for (const char* part : {"Front", "Rear"}) {
      auto* r = GameObject::Create(part, g->transform())->AddComponent<MeshRenderer>();
      // Both meshes share the one template, so a repaint that changed it in place would show on
      // the other mesh and on every other car.
      r->SetMaterial(livery);
      tram->tramRepaint.repaintableMeshes.emplace_back(r);
    }
    return tram;
  }

  // This returns the shared material itself, so equal results mean the same object and not just
  // equal settings.
  std::shared_ptr<Material> MaterialOf(Tram* car, int mesh = 0) {
    return car->tramRepaint.repaintableMeshes[static_cast<size_t>(mesh)]->sharedMaterial;
  }

  World world;
  fs::path library;
  std::shared_ptr<Material> livery;
  std::shared_ptr<Texture> standard;
};

TEST_F(RepaintApplicationTest, PickerOffersTheStandardLiveryAndEachRepaintAndCountsRepaints) {
  WriteFile(library / "T3SU/A.png", PngBytes(4, 2, {255, 0, 0, 255}));
  WriteFile(library / "T3SU/B.png", PngBytes(4, 2, {0, 255, 0, 255}));
  WriteFile(library / "T3SU/C.png", PngBytes(4, 2, {0, 0, 255, 255}));
  // Expected names come from this listing, so the test does not depend on the order in which the
  // files are found.
  const auto files = RepaintFiles::ListPngFiles((library / "T3SU").string());
  Tram* car = Car("T3SU", "T3SU");
  auto* switcher = GameObject::Create("Switcher")->AddComponent<Switcher>();
  switcher->trams = {car};
  switcher->currentTram = 0;
  GameObject* g = GameObject::Create("Picker");
  auto* picker = g->AddComponent<Repaints>();
  picker->switcher = switcher;
  picker->dropdown = GameObject::Create("Dropdown")->AddComponent<Dropdown>();
  picker->text = GameObject::Create("Path")->AddComponent<Text>();
  picker->GooglePlayWarn = GameObject::Create("Warn");
  // The T3SU entry stands second, so the picker has to look it up by the current tram and cannot
  // just take the first.
  picker->repaintProperties = {{"LMLVS", nullptr, "LMLVS", nullptr, true}, {"T3SU", livery, "T3SU", standard, true}};

  picker->ReloadList();
  EXPECT_FALSE(picker->GooglePlayWarn->activeSelf());
  EXPECT_EQ(picker->currentTram, "T3SU");
  ASSERT_EQ(picker->dropdown->options.size(), 4u);
  EXPECT_EQ(picker->dropdown->options[0].text, "noloc") << "the localized \"стандарт\" (no table loaded here)";
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(picker->dropdown->options[i + 1].text, RepaintFiles::RepaintName(files[i]));
  EXPECT_EQ(picker->text->text(), "noloc \n" + (library / "T3SU").string());

  // Option 0 is the standard livery, so option 2 stands for files[1].
  picker->dropdown->SetValue(2);
  picker->ApplyRepaint();
  auto second = MaterialOf(car);
  ASSERT_NE(second, livery);
  EXPECT_EQ(MaterialOf(car, 1), second) << "one repaint material for the car's meshes";
  EXPECT_EQ(second->mainTexture()->GetPixel(0, 0), Texture::LoadPNG(files[1])->GetPixel(0, 0));
  EXPECT_TRUE(second->isCutout()) << "the windows stay see-through";
  EXPECT_EQ(second->GetFloat("_Glossiness"), 0);
  EXPECT_EQ(StatisticSystem::GetInt("Repainted", 0), 1);
  picker->ApplyRepaint();
  // The test still holds the earlier material in second, so the new one cannot reuse its address
  // and a differing pointer proves a new object.
  EXPECT_NE(MaterialOf(car), second) << "each application makes a new material";
  EXPECT_EQ(StatisticSystem::GetInt("Repainted", 0), 2);

  // The template's texture is removed first, to show that choosing option 0 puts back the standard
  // texture as well as the material. Going back is not counted as a repaint, so the counter stays
  // at 2.
  livery->SetMainTexture(nullptr);
  picker->dropdown->SetValue(0);
  picker->ApplyRepaint();
  EXPECT_EQ(MaterialOf(car), livery);
  EXPECT_EQ(livery->mainTexture(), standard);
  EXPECT_EQ(StatisticSystem::GetInt("Repainted", 0), 2);

  // A model that takes no repaints offers only the standard livery.
  picker->repaintProperties[1].canBeRepainted = false;
  picker->ReloadList();
  EXPECT_EQ(picker->dropdown->options.size(), 1u);
  EXPECT_EQ(picker->text->text(), "noloc");
}

TEST_F(RepaintApplicationTest, RandomRepaintsOnlyWithTheSettingAndEveryChoiceCanComeUp) {
  WriteFile(library / "ZiU-9/A.png", PngBytes(2, 2, {255, 0, 0, 255}));
  WriteFile(library / "ZiU-9/B.png", PngBytes(2, 2, {0, 0, 255, 255}));
  Tram* car = Car("ZiU-9", "ZiU-9");

  car->tramRepaint.Init(car);
  EXPECT_FALSE(car->tramRepaint.applyRandomRepaint);
  EXPECT_TRUE(car->tramRepaint.textures.empty()) << "no file is read with the setting off";
  EXPECT_EQ(MaterialOf(car), livery);

  FilePrefs::SetInt("ApplyRandomRepaints", 1);
  // A fixed seed makes the draws repeatable. With three equally likely results, 60 draws would
  // miss one of them less than once in a billion runs.
  Random::InitState(7);
  std::set<std::string> seen;
  for (int i = 0; i < 60; ++i) {
    // Meshes go back to the template before every draw; otherwise a repaint left from the last
    // round would hide that this round chose the template.
    for (auto& m : car->tramRepaint.repaintableMeshes) m->SetMaterial(livery);
    car->tramRepaint.Init(car);
    // The size must stay at 2 on every round, so Init has to refill the list and not add to it.
    ASSERT_EQ(car->tramRepaint.textures.size(), 2u);
    auto m = MaterialOf(car);
    seen.insert(m == livery ? "template" : m->mainTexture()->name);
    EXPECT_EQ(MaterialOf(car, 1), m);
  }
  EXPECT_EQ(seen, (std::set<std::string>{"template", "A", "B"}));
  EXPECT_EQ(StatisticSystem::GetInt("Repainted", 0), 0);

  // The setting is still on, but the library has no T3SU folder here, so the car keeps its livery
  // and the log names the path that was searched.
  Tram* other = Car("T3SU", "T3SU");
  other->tramRepaint.Init(other);
  EXPECT_EQ(MaterialOf(other), livery);
  EXPECT_EQ(log.Of(LogType::Log).back(), "Включены случайные перекраски, но для троллейбуса T3SU не найдено перекрасок по пути: " +
                                            (library / "T3SU").string());
}

}  // namespace
}  // namespace zelv
