// The game's component and scenario tests: every engine and game component type,
// and the samples'.
#include "game/Game.h"
#include "samples/SampleScenes.h"
#include "support/TestMain.h"

int main(int argc, char** argv) {
  return zelv::test::RunAllTests(argc, argv, [] {
    zelv::RegisterGame();
    zelv::samples::RegisterSampleTypes();
  });
}
