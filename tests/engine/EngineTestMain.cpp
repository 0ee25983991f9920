// The engine's tests: the engine's own component types only.
#include "engine/EngineTypes.h"
#include "support/TestMain.h"

int main(int argc, char** argv) { return zelv::test::RunAllTests(argc, argv, &zelv::RegisterEngineTypes); }
