#pragma once
// The test programs' shared entry: no display, no sound card, and a private data
// folder per process so that tests never touch the player's files.
namespace zelv::test {

// Sets the process up, registers the program's component types and runs every test.
int RunAllTests(int argc, char** argv, void (*registerTypes)());

}  // namespace zelv::test
