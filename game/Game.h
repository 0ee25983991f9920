#pragma once
// Entry point of the game layer: registers every game component type with the engine.
namespace zelv {
void RegisterGame();
}
