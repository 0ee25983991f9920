#include "game/menu/ExitButton.h"

#include "engine/platform/Application.h"
#include "engine/platform/Debug.h"

namespace zelv {

ZELV_REGISTER_COMPONENT(ExitButton)

void ExitButton::ExitGame() {
  Debug::Log("Выход из игры.");
  Application::Quit();
}

}  // namespace zelv
