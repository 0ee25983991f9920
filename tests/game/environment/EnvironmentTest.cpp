// The map's environment: vegetation groups after the setting, winter tree textures
// with the New Year variant by the date, random trees, the turning sky.
#include <gtest/gtest.h>

#include <ctime>

#include "engine/core/World.h"
#include "engine/loop/Time.h"
#include "engine/platform/Random.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Texture.h"
#include "game/environment/GameManager.h"
#include "game/environment/RandomizeTrees.h"
#include "game/environment/RotateSkybox.h"
#include "game/environment/Tree.h"
#include "game/environment/TreeManager.h"
#include "game/menu/MapProperties.h"
#include "game/storage/FilePrefs.h"
#include "game/storage/StoreKeys.h"

namespace zelv {
namespace {

// Preferences and the tree clock are static and outlive a test, so the fixture clears the stored
// values and resets the store on both sides of each test. Derived fixtures that override SetUp or
// TearDown have to call these.
class EnvironmentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FilePrefs::DeleteAll();
    FilePrefs::ResetForTests();
  }
  void TearDown() override {
    FilePrefs::DeleteAll();
    FilePrefs::ResetForTests();
    // A clock left behind would set the date for the tests that follow.
    TreeManager::clock = nullptr;
  }
  // A frame is 0.02 s of game time, so 50 frames make one second.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.RunFrame(0.02f);
  }
  World world;
};

// Builds a manager with the given number of groups and activates it only once its list is filled.
// The groups are appended to `out`, so pass an empty vector, or the new manager's groups will not
// line up with the whole of it.
GameManager* Vegetation(int groups, std::vector<GameObject*>& out) {
  GameObject* g = GameObject::Create("GameManager");
  g->SetActive(false);
  auto* m = g->AddComponent<GameManager>();
  for (int i = 0; i < groups; ++i) {
    out.push_back(GameObject::Create("Group" + std::to_string(i)));
    m->vegetation.emplace_back(out.back());
  }
  g->SetActive(true);
  return m;
}

// Reads each object's own flag, whatever the state of its parents.
std::vector<bool> Shown(const std::vector<GameObject*>& groups) {
  std::vector<bool> v;
  for (GameObject* g : groups) v.push_back(g->activeSelf());
  return v;
}

TEST_F(EnvironmentTest, VegetationShowsAsManyGroupsAsTheSettingSays) {
  using V = std::vector<bool>;
  // Despite its name, the key holds how many groups to show, counted from the first: 3 shows
  // groups 0 to 2. A value above the number of groups, such as 7 for 5, shows them all.
  const struct {
    int setting;
    V shown;
  } cases[] = {{0, V{false, false, false, false, false}},
               {3, V{true, true, true, false, false}},
               {7, V{true, true, true, true, true}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting);
    FilePrefs::SetInt("DisableVegetation", c.setting);
    std::vector<GameObject*> groups;
    // Managers from earlier passes stay in the world; each pass checks only the groups it made
    // itself.
    Vegetation(5, groups);
    Frames(1);
    EXPECT_EQ(Shown(groups), c.shown);
  }
}

TEST_F(EnvironmentTest, AFreshInstallShowsTheSettingsDefaultAndAChangeTakesEffectWithinTwoFrames) {
  StoreKeys::SeedFreshInstall();  // what start-up does before the first scene
  std::vector<GameObject*> groups;
  Vegetation(5, groups);
  Frames(1);
  // The fallback of -1 would come back if seeding had not stored the key.
  EXPECT_EQ(FilePrefs::GetInt("DisableVegetation", -1), 3);
  EXPECT_EQ(Shown(groups), (std::vector<bool>{true, true, true, false, false}));
  FilePrefs::SetInt("DisableVegetation", 1);  // from the settings in the pause menu
  Frames(2);
  EXPECT_EQ(Shown(groups), (std::vector<bool>{true, false, false, false, false}));
}

// Both ends are inclusive to the second: 25 December 00:00:00 is in, and so is 7 January 00:00:00,
// but one second later is out. The period crosses the end of the year, so a single "from <= date
// <= to" test on month and day cannot express it.
TEST_F(EnvironmentTest, NewYearTimeRunsFromTheTwentyFifthOfDecemberToTheSeventhOfJanuary) {
  const struct {
    int month, day, hour, minute, second;
    bool newYear;
  } cases[] = {
      {12, 24, 23, 59, 59, false}, {12, 25, 0, 0, 0, true}, {12, 31, 23, 0, 0, true}, {1, 1, 0, 0, 0, true},
      {1, 6, 12, 0, 0, true},      {1, 7, 0, 0, 0, true},   {1, 7, 0, 0, 1, false},   {1, 8, 10, 0, 0, false},
      {7, 1, 12, 0, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.day) + "." + std::to_string(c.month));
    EXPECT_EQ(TreeManager::IsNewYearTime({c.month, c.day}, c.hour, c.minute, c.second), c.newYear);
  }
}

// A noon of the given day this year, local time.
std::chrono::system_clock::time_point LocalNoon(int month, int day) {
  // The year is fixed at 2024. tm_year counts from 1900 and tm_mon from 0, so December is 11;
  // tm_isdst = -1 lets mktime decide about daylight saving, which keeps the hour at local noon.
  std::tm t{};
  t.tm_year = 2024 - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = 12;
  t.tm_isdst = -1;
  return std::chrono::system_clock::from_time_t(std::mktime(&t));
}

class TreesTest : public EnvironmentTest {
 protected:
  // A winter or summer map with `count` trees in two groups, the second one hidden.
  void Build(bool winter, int count) {
    GameObject* p = GameObject::Create("MapProperties");
    p->AddComponent<MapProperties>()->isWinterMap = winter;
    summer = std::make_shared<Texture>(4, 4);
    GameObject* root = GameObject::Create("Trees");
    root->SetActive(false);
    manager = root->AddComponent<TreeManager>();
    manager->mapProperties = p->GetComponent<MapProperties>();
    manager->winter = std::make_shared<Texture>(4, 4);
    manager->winter_ng = std::make_shared<Texture>(4, 4);
    // All trees start on this one material. Changing the texture inside it would dress them all
    // together, and the counts in the winter test would jump from 0 to 250 instead of growing by
    // batches.
    auto material = std::make_shared<Material>();
    material->SetMainTexture(summer);
    GameObject* groups[2] = {GameObject::Create("Group0", root->transform()), GameObject::Create("Group1", root->transform())};
    groups[1]->SetActive(false);  // vegetation set low: these come later
    // Even trees go to the shown group and odd ones to the hidden group, so 250 trees give 125 in
    // each.
    for (int i = 0; i < count; ++i) {
      GameObject* t = GameObject::Create("Tree" + std::to_string(i), groups[i % 2]->transform());
      auto* r = t->AddComponent<MeshRenderer>();
      r->SetMaterial(material);
      t->AddComponent<Tree>();
      trees.push_back(r);
    }
    root->SetActive(true);
  }
  // Counts by texture identity, since the textures are all 4 x 4 and differ only as objects.
  int Dressed(const std::shared_ptr<Texture>& with) {
    int n = 0;
    for (MeshRenderer* r : trees) n += r->sharedMaterial->mainTexture() == with;
    return n;
  }
  TreeManager* manager = nullptr;
  std::shared_ptr<Texture> summer;
  std::vector<MeshRenderer*> trees;
};

TEST_F(TreesTest, AWinterMapDressesItsTreesByTheDateAHundredAFrame) {
  const struct {
    int month, day;
    bool newYear;
  } days[] = {{12, 24, false}, {12, 25, true}, {1, 6, true}, {1, 8, false}};
  for (const auto& d : days) {
    SCOPED_TRACE(std::to_string(d.day) + "." + std::to_string(d.month));
    // Build only appends to this list; without clearing it, trees of the previous date would be
    // counted as well.
    trees.clear();
    TreeManager::clock = [d] { return LocalNoon(d.month, d.day); };
    Build(true, 250);
    Frames(1);
    EXPECT_EQ(manager->useWinterNG, d.newYear);
    const auto& texture = d.newYear ? manager->winter_ng : manager->winter;
    // Half a second of game time first, then tree 0 ends the first batch, each
    // hundred after it the next.
    Frames(24);
    EXPECT_EQ(Dressed(texture), 0);
    int frames = 0;
    std::vector<int> seen;
    // Batches end at trees 0, 100 and 200, so the count runs 1, 101, 201 and then 250 with the
    // last 49. The checks read from the end, so the exact frame of the first batch does not
    // matter; the limit of 10 stops a run that never finishes.
    while (Dressed(texture) < 250 && frames < 10) {
      Frames(1);
      seen.push_back(Dressed(texture));
      ++frames;
    }
    // Must be fatal: with fewer than three entries, the unsigned size() - 3 below would wrap round
    // and index out of range.
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen[seen.size() - 3], 101);
    EXPECT_EQ(seen[seen.size() - 2], 201);
    EXPECT_EQ(seen.back(), 250) << "the hidden group is dressed too, for when the setting shows it";
    EXPECT_EQ(Dressed(summer), 0);
  }
}

TEST_F(TreesTest, ASummerMapKeepsItsTextures) {
  // This date lies within the New Year period, so it is the summer map alone that keeps the
  // textures. The 60 frames, 1.2 s, run well past the half-second wait.
  TreeManager::clock = [] { return LocalNoon(12, 30); };
  Build(false, 10);
  Frames(60);
  EXPECT_EQ(Dressed(summer), 10);
  EXPECT_FALSE(manager->useWinterNG);
}

TEST_F(EnvironmentTest, RandomTreesTurnOnlyAboutTheVerticalAndScaleEvenlyWithinTheirLimits) {
  // A fixed seed keeps the spread check at the end repeatable.
  Random::InitState(3);
  GameObject* group = GameObject::Create("Group");
  group->SetActive(false);
  auto* r = group->AddComponent<RandomizeTrees>();
  r->minScale = 0.8f;
  r->maxScale = 1.3f;
  r->randomizeOnAwake = true;
  for (int i = 0; i < 40; ++i) {
    GameObject* t = GameObject::Create("Tree", group->transform());
    // The starting tilt has to be replaced, not just turned: a yaw added to it would leave up.y at
    // cos 20°, about 0.94.
    t->transform()->SetLocalRotation(Quat::Euler(20, 0, 0));
  }
  GameObject* grandchild = GameObject::Create("Leaf", group->transform()->GetChild(0));
  group->SetActive(true);
  // Both start outside the range 0.8 to 1.3, so the first tree sets them.
  float lo = 9, hi = 0;
  for (int i = 0; i < 40; ++i) {
    Transform* t = group->transform()->GetChild(i);
    Vector3 s = t->localScale();
    EXPECT_FLOAT_EQ(s.x, s.y);
    EXPECT_FLOAT_EQ(s.x, s.z);
    lo = std::min(lo, s.x);
    hi = std::max(hi, s.x);
    Vector3 up = t->localRotation() * Vector3(0, 1, 0);
    EXPECT_NEAR(up.y, 1.0f, 1e-5f) << "yaw only";
  }
  EXPECT_GE(lo, 0.8f);
  EXPECT_LE(hi, 1.3f);
  EXPECT_LT(hi - lo, 0.5f + 1e-6f);
  EXPECT_GT(hi - lo, 0.3f) << "the sizes spread over the range";
  EXPECT_EQ(grandchild->transform()->localScale(), Vector3(1, 1, 1)) << "only the group's own trees";
}

TEST_F(EnvironmentTest, TheSkyTurnsByItsSpeedEachFixedStepAndStandsStillWhenPaused) {
  GameObject* g = GameObject::Create("Sky");
  g->AddComponent<RotateSkybox>()->rotationSpeed = 2;
  // A leftover angle that the component must reset. After one frame at most one fixed step has
  // turned the sky, 2 * 0.02 = 0.04.
  RenderSettings::skybox()->SetFloat("_Rotation", 123);
  Frames(1);
  const float start = RenderSettings::skybox()->GetFloat("_Rotation");
  EXPECT_LE(start, 2.0f * 0.02f + 1e-5f) << "the sky starts from 0";
  Frames(50);
  const float turned = RenderSettings::skybox()->GetFloat("_Rotation");
  // 50 frames are one second, so a speed of 2 turns the sky by 2. Taking the difference leaves out
  // whatever the first frame added.
  EXPECT_NEAR(turned - start, 2.0f * 50 * 0.02f, 1e-3f);
  Time::SetTimeScale(0);
  Frames(50);
  EXPECT_FLOAT_EQ(RenderSettings::skybox()->GetFloat("_Rotation"), turned);
  // The time scale is static and TearDown does not restore it; the checks above are non-fatal, so
  // this line is reached even when they fail.
  Time::SetTimeScale(1);
}

}  // namespace
}  // namespace zelv
