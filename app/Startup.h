#pragma once
// What every run does before its first scene, and how it ends, in one place for
// the headless and the window runner.
#include "app/InputScript.h"
#include "app/RunOptions.h"

namespace zelv {

struct StartupState {
  bool dataFolderWritable = true;
};

// Checks that the data folder can be written (saying which folder and why on
// stderr if not; the run goes on without the player's files), then starts the
// log file writer, so that messages from loading the first scene reach Zelv.log.
StartupState StartProcess(const RunOptions& options);

// The exit status of a run that got as far as running frames: `status` unless
// that is 0 and the data folder could not be written.
int FinishProcess(const StartupState& state, int status);

// Parses the scripted keys into `script` and starts the game (GameStart: types,
// settings, bindings, seed, build list and scene). 0, or the exit status of what
// failed, said on stderr: 64 for the keys, 2 for the scene. `sceneLoadMs`, if
// given, gets the milliseconds the scene took to load.
int StartGame(const RunOptions& options, InputScript& script, double* sceneLoadMs = nullptr);

// The file handed over with --view, for the start-up scene to import.
void HandleViewFile(const RunOptions& options);

}  // namespace zelv
