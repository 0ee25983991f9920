/*
 * Writes a log line and then asks the application to quit; ExitGame is registered by name for the
 * button.
 */
#include "game/menu/ExitButton.h"

#include "engine/core/Reflection.h"
#include "engine/platform/Application.h"
#include "engine/platform/Debug.h"

namespace zelv {

void ExitButton::Reflect(TypeBuilder<ExitButton>& t) { t.Method("ExitGame", &ExitButton::ExitGame); }

void ExitButton::ExitGame() {
  Debug::Log("Выход из игры.");
  Application::Quit();
}

}  // namespace zelv
