/*
 * Builds the default frame sequence as a tree and reads or installs the current world's sequence.
 * Leaves call World phase methods, apart from the log flush; the top-level groups have no delegate
 * and serve to order their children.
 */
#include "engine/loop/PlayerLoop.h"

#include "engine/core/World.h"
#include "engine/platform/Debug.h"

namespace zelv {

namespace {

PlayerLoopSystem Sub(const char* type, void (World::*fn)()) {
  // The world is looked up when the step runs, not when the tree is built, so a tree is not tied
  // to one world.
  return PlayerLoopSystem{type, [fn] { (World::Get().*fn)(); }, {}};
}

}  // namespace

PlayerLoopSystem PlayerLoop::GetDefaultPlayerLoop() {
  PlayerLoopSystem root;
  root.type = "PlayerLoop";
  // The trailing true on "FixedUpdate" sets fixedStep.
  root.subSystemList = {
      {"Initialization", nullptr,
       {Sub("InputUpdate", &World::PhaseInput), PlayerLoopSystem{"LogFlush", [] { Debug::FlushPending(); }, {}}}},
      {"FixedUpdate", nullptr,
       {Sub("ScriptRunBehaviourFixedUpdate", &World::PhaseFixedScripts),
        Sub("ScriptRunDelayedFixedFrameRate", &World::PhaseFixedTasks),
        Sub("PhysicsFixedUpdate", &World::PhasePhysics)},
       true},
      {"Update", nullptr,
       {Sub("ScriptRunBehaviourStart", &World::PhaseStart), Sub("ScriptRunBehaviourUpdate", &World::PhaseUpdateScripts),
        Sub("ScriptRunDelayedDynamicFrameRate", &World::PhaseTasks)}},
      {"PreLateUpdate", nullptr, {Sub("ScriptRunBehaviourLateUpdate", &World::PhaseLateScripts)}},
      {"PostLateUpdate", nullptr,
       {Sub("Render", &World::PhaseRender), Sub("ScriptRunDelayedEndOfFrame", &World::PhaseEndOfFrame),
        Sub("ObjectRemoval", &World::PhaseRemovals), Sub("SceneLoad", &World::PhaseSceneLoad)}},
  };
  return root;
}

// Returns a copy; changes to it take effect only through SetPlayerLoop.
PlayerLoopSystem PlayerLoop::GetCurrentPlayerLoop() { return World::Get().playerLoop(); }

void PlayerLoop::SetPlayerLoop(const PlayerLoopSystem& loop) { World::Get().SetPlayerLoop(loop); }

}  // namespace zelv
