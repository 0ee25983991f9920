// The statistics window's text for fixed statistics.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "game/localization/LocalizationManager.h"
#include "game/storage/Stats.h"
#include "tests/game/storage/StoreTestSupport.h"

namespace zelv {
namespace {

// Runs on StoreTest's emptied data folder and swaps in its own label table, so the expected
// strings depend only on the values set here. A label changed in SetUp has to be changed in every
// expected text as well.
class StatsTest : public testing::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    LocalizationManager* lang = LocalizationManager::Instance();
    lang->localizedText = {{"временипроведеновигре", "Time played"},   {"любимыйтроллейбус", "Favourite vehicle"},
                           {"общийпробег", "Total distance"},           {"км", "km"},
                           {"перекрашенотрамваев", "Vehicles repainted"}, {"перевезенопассажиров", "Passengers carried"},
                           {"пробег", "Distance driven in"},            {"нет", "none"}};
    lang->isInitialized = true;
  }
  World world;
};

TEST_F(StatsTest, TextForFixedStatistics) {
  // The flag says whether the model is available. ZiU-9 is not, so its 3.25 km raises the second
  // case's total to 12.5 + 12.5 + 3.25 = 28.25, but it gets no "Distance driven in" line.
  const std::vector<Stats::ModelRecord> models = {{"T3SU", true}, {"LMLVS", true}, {"ZiU-9", false}};
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, float>> mileage;
    // A value of -1 leaves the key unset, which is how the first case reaches the zeros shown for
    // absent keys.
    int hour, minute, repainted, passengers;
    const Culture* culture;
    std::string expected;
  };
  // Rounding happens on the finished sum: in the last case 1.0 + 1.006 = 2.006 prints as 2.01, and
  // hours run past 24 without turning into days.
  const Case cases[] = {
      {"nothing stored", {}, -1, -1, -1, -1, &Culture::Invariant(),
       "Time played: 00:00\n\nFavourite vehicle: T3SU\nTotal distance: 0.00 km\nVehicles repainted: 0\n"
       "Passengers carried: 0\n\nDistance driven in T3SU: 0.00 km\nDistance driven in LMLVS: 0.00 km\n"},
      // Equal largest mileage: the earlier model is the favourite; the unavailable
      // model counts in the total only; decimal comma in a German culture.
      {"equal favourites, hidden model", {{"T3SU", 12.5f}, {"LMLVS", 12.5f}, {"ZiU-9", 3.25f}}, 3, 7, 2, 17,
       Culture::Find("de-DE"),
       "Time played: 03:07\n\nFavourite vehicle: T3SU\nTotal distance: 28,25 km\nVehicles repainted: 2\n"
       "Passengers carried: 17\n\nDistance driven in T3SU: 12,50 km\nDistance driven in LMLVS: 12,50 km\n"},
      {"later model with more", {{"T3SU", 1.0f}, {"LMLVS", 1.006f}}, 125, 59, 0, 1, &Culture::Invariant(),
       "Time played: 125:59\n\nFavourite vehicle: LMLVS\nTotal distance: 2.01 km\nVehicles repainted: 0\n"
       "Passengers carried: 1\n\nDistance driven in T3SU: 1.00 km\nDistance driven in LMLVS: 1.01 km\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(c.culture, nullptr);
    Culture::SetCurrent(*c.culture);
    // All cases share one store. Without this, ZiU-9's 3.25 km from the second case would still
    // count in the third case's total, and -1 would no longer mean absent.
    StatisticSystem::DeleteAll();
    for (const auto& [model, km] : c.mileage) StatisticSystem::SetFloat("Probeg_" + model, km);
    if (c.hour >= 0) StatisticSystem::SetInt("Hour", c.hour);
    if (c.minute >= 0) StatisticSystem::SetInt("Minute", c.minute);
    if (c.repainted >= 0) StatisticSystem::SetInt("Repainted", c.repainted);
    if (c.passengers >= 0) StatisticSystem::SetInt("Passengers", c.passengers);
    EXPECT_EQ(Stats::BuildText(models), c.expected);
  }
  StatisticSystem::DeleteAll();
  // With no models there is no favourite to name. The 46 characters end just after the "To" of
  // "Total distance", so only the time and the favourite are compared.
  EXPECT_EQ(Stats::BuildText({}).substr(0, 46), "Time played: 00:00\n\nFavourite vehicle: none\nTo");
}

}  // namespace
}  // namespace zelv
