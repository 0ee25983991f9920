/*
 * Checks that a window stays open only if the stored language name is in its list, compared
 * exactly. Each case stores or clears the language, creates the window, gives it a list and runs
 * the one frame in which it decides. With nothing stored the name counts as empty rather than as
 * Russian: the default list hides the window, and a list containing "" shows it.
 */
#include <gtest/gtest.h>

#include <optional>

#include "engine/core/GameObject.h"
#include "game/localization/LocalizedWindow.h"
#include "tests/game/localization/LocalizationTestSupport.h"

namespace zelv {
namespace {

using LocalizedWindowTest = test::LocalizationFixture;

TEST_F(LocalizedWindowTest, ShownOnlyForItsLanguages) {
  const std::vector<std::string> all = {"Russian", "Ukrainian", "Belorussian", "English", "German", "Polish"};
  const struct {
    const char* name;
    std::optional<std::string> stored;  // nullopt: fresh install
    std::vector<std::string> langs;
    bool shown;
  } cases[] = {
      {"fresh install, default list", std::nullopt, all, false},
      {"fresh install, list with the empty name", std::nullopt, {"", "Russian"}, true},
      {"stored language in the default list", "Belorussian", all, true},
      {"stored language not in the list", "English", {"Russian", "Ukrainian"}, false},
      {"comparison is case-sensitive", "english", all, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.stored) {
      FilePrefs::SetString("language", *c.stored);
    } else {
      FilePrefs::DeleteKey("language");
    }
    auto* g = GameObject::Create("ChangelogWindow");
    auto* w = g->AddComponent<LocalizedWindow>();
    EXPECT_EQ(w->langs, all) << "the default list";
    // The list can still be changed after the component is added, because the decision waits for
    // the first frame.
    w->langs = c.langs;
    EXPECT_TRUE(g->activeSelf()) << "acts only before its first step";
    world.RunFrame(0.02f);
    EXPECT_EQ(g->activeSelf(), c.shown);
    Object::Destroy(g);
    // Destroy takes effect with a frame, so this one clears the window away before the next case.
    world.RunFrame(0.02f);
  }
}

}  // namespace
}  // namespace zelv
