#include "game/storage/StoredValue.h"

#include <gtest/gtest.h>

#include "StoreTestSupport.h"

namespace zelv {
namespace {

class StoredValueTest : public testing::StoreTest {};

// A kept value follows every kind of change of its store, and only of its own store.
TEST_F(StoredValueTest, FollowsEveryChangeOfItsStore) {
  StoredInt<FilePrefs> markers("Markers", 7);
  StoredFloat<FilePrefs> volume("Volume_Horn", 0.5f);
  EXPECT_EQ(markers.Get(), 7);
  EXPECT_FLOAT_EQ(volume.Get(), 0.5f);
  FilePrefs::SetInt("Markers", 1);
  EXPECT_EQ(markers.Get(), 1);
  FilePrefs::SetFloat("Volume_Horn", 0.25f);
  EXPECT_FLOAT_EQ(volume.Get(), 0.25f);
  FilePrefs::DeleteKey("Markers");
  EXPECT_EQ(markers.Get(), 7);
  FilePrefs::SetInt("Markers", 0);
  FilePrefs::DeleteKeysBySubstring("Mark");
  EXPECT_EQ(markers.Get(), 7);
  FilePrefs::SetInt("Markers", 3);
  FilePrefs::DeleteAll();
  EXPECT_EQ(markers.Get(), 7);
  EXPECT_FLOAT_EQ(volume.Get(), 0.5f);

  // The same key in the other store is another value.
  StatisticSystem::SetInt("Markers", 9);
  EXPECT_EQ(markers.Get(), 7);
  StoredInt<StatisticSystem> statistic("Markers", 0);
  EXPECT_EQ(statistic.Get(), 9);
}

// A store made again (the next process) is read afresh, even with the same values.
TEST_F(StoredValueTest, AStoreMadeAgainIsReadAfresh) {
  FilePrefs::SetInt("SmoothMove", 1);
  StoredInt<FilePrefs> smooth("SmoothMove", 0);
  EXPECT_EQ(smooth.Get(), 1);
  WriteBytes(DataFile("Settings.xml"),
            Utf16("<?xml version=\"1.0\" encoding=\"utf-16\"?>\n<Settings><SmoothMove value=\"2\" /></Settings>"));
  NewProcess();
  EXPECT_EQ(smooth.Get(), 2);
}

}  // namespace
}  // namespace zelv
