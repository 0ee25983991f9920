#pragma once
// The engine's component types and asset kinds, for scene and template files.
//
// Types are registered by explicit lists, one function per folder (the folder's
// *Types.cpp), never from static objects: what a program can read from files is
// what its start-up registers, in one visible place. A new component type goes into
// its folder's list; tests/check_layers.py fails the build's tests when one is missing.
namespace zelv {

// Every engine folder below; safe to call more than once.
void RegisterEngineTypes();

void RegisterAnimTypes();
void RegisterAudioTypes();
void RegisterPhysicsTypes();
void RegisterRenderTypes();
void RegisterUiTypes();
void RegisterVideoTypes();

}  // namespace zelv
