/*
 * Puts a route name on the car the switcher holds, or clears it, and keeps the panel's texts and
 * buttons in step with that car. Awake fills the dropdown, Start listens for its changes, and
 * Update sets the controls each frame by whether the car can have a route. Init copies the car's
 * route into currentRoute and remembers the car in shownCar_. Select and Release change the route
 * and then call Init, so the label and the release button set in FixedUpdate follow.
 */
#include "game/fleet/RoutesMenu.h"

#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Debug.h"
#include "game/fleet/Switcher.h"
#include "game/localization/LocalizationManager.h"
#include "game/localization/LocalizedFont.h"
#include "game/vehicle/Tram.h"

namespace zelv {

void RoutesMenu::RouteProperties::Reflect(TypeBuilder<RouteProperties>& t) {
  t.Field("routeName", &RouteProperties::routeName).Field("routeDecscription", &RouteProperties::routeDecscription);
}

void RoutesMenu::Reflect(TypeBuilder<RoutesMenu>& t) {
  t.Field("routeProperties", &RoutesMenu::routeProperties)
      .Field("routesList", &RoutesMenu::routesList)
      .Field("instructions", &RoutesMenu::instructions)
      .Field("select", &RoutesMenu::select)
      .Field("close", &RoutesMenu::close)
      .Field("release", &RoutesMenu::release)
      .Field("switcher", &RoutesMenu::switcher)
      .Field("currentRouteText", &RoutesMenu::currentRouteText)
      .Method("Select", &RoutesMenu::Select)
      .Method("Release", &RoutesMenu::Release)
      .Method("Init", &RoutesMenu::Init)
      .Method("UpdateDescription", &RoutesMenu::UpdateDescription);
}

namespace {

// The text of a key, or the empty string when the table has none for it.
std::string TextOrEmpty(const std::string& key) {
  LocalizationManager* m = LocalizationManager::Instance();
  std::string v = m->GetLocalizedValue(key);
  return v == m->missingTextString ? std::string() : v;
}

void ApplyFont(Text* text) {
  if (!text) return;
  auto [font, style] = LocalizedFont::Instance()->GetLocalizedFont();
  if (font) text->SetFont(font);
  text->SetFontStyle(style);
}

// The leading car of the consist `car` runs in: routes pass from it to the cars behind
// every fixed step, so a route given to a trailing car alone would be undone at once.
Tram* LeaderOf(Tram* car) {
  Tram* lead = car;
  // The limit of 64 steps ends the walk even if the head links form a ring.
  for (int guard = 0; lead && lead->head && guard < 64; ++guard) lead = lead->head.get();
  return lead;
}

// Writes the route to the car at once and to its leader, from which the cars between them receive
// it.
void SetRoute(Tram* car, const std::string& route) {
  car->route = route;
  if (Tram* lead = LeaderOf(car)) lead->route = route;
}

}  // namespace

Tram* RoutesMenu::PlayerCar() const {
  const Switcher* s = switcher.get();
  return s ? s->current() : nullptr;
}

void RoutesMenu::Awake() {
  Dropdown* list = routesList.get();
  if (routeProperties.empty()) {
    if (instructions) instructions->SetText(TextOrEmpty("нетмаршрутов"));
    if (list) {
      list->ClearOptions();
      list->AddOptions(std::vector<std::string>{LocalizationManager::Instance()->GetLocalizedValue("нет")});
    }
    // Update returns early when there are no routes, so it does not switch the button back on.
    if (select) select->SetInteractable(false);
    return;
  }
  if (list) {
    std::vector<std::string> names;
    for (const RouteProperties& r : routeProperties) names.push_back(r.routeName);
    list->ClearOptions();
    list->AddOptions(names);
  }
}

void RoutesMenu::Start() {
  if (Dropdown* list = routesList.get()) {
    // The listener holds a Ref and tests it on each call, because the dropdown may still fire
    // after the menu is gone.
    Ref<RoutesMenu> self(this);
    listener_ = list->onValueChanged.AddListener([self](int v) {
      if (RoutesMenu* m = self.get()) m->UpdateDescription(v);
    });
  }
  // Shows the first route's description without waiting for the player to touch the dropdown.
  if (!routeProperties.empty()) UpdateDescription(0);
}

void RoutesMenu::OnEnable() { Init(); }

void RoutesMenu::UpdateDescription(int value) {
  if (value < 0 || value >= static_cast<int>(routeProperties.size())) return;
  if (instructions) {
    instructions->SetText(LocalizationManager::Instance()->GetLocalizedValue(routeProperties[value].routeDecscription));
  }
}

void RoutesMenu::Init() {
  Tram* car = PlayerCar();
  shownCar_ = car;
  // Without a car the route counts as empty, which also greys out the release button.
  currentRoute = car ? car->route : std::string();
  if (currentRouteText) {
    currentRouteText->SetText(LocalizationManager::Instance()->GetLocalizedValue("текущиймаршрут") + ": " + currentRoute);
  }
  ApplyFont(instructions.get());
  ApplyFont(currentRouteText.get());
}

void RoutesMenu::FixedUpdate() {
  if (release) release->SetInteractable(!currentRoute.empty());
}

void RoutesMenu::Update() {
  Dropdown* list = routesList.get();
  if (list && !list->options.empty()) {
    const int v = list->value();
    if (v >= 0 && v < static_cast<int>(list->options.size())) _currentRoute = list->options[v].text;
  }
  if (routeProperties.empty()) return;
  Tram* car = PlayerCar();
  if (car && car->canHaveRoute) {
    if (select) select->SetInteractable(true);
    if (list) list->SetInteractable(true);
    // Repeated each frame, because the other branch overwrites the same text; the description
    // comes back when the player returns to a car that can have a route.
    if (list) UpdateDescription(list->value());
  } else {
    if (instructions) instructions->SetText(TextOrEmpty("еслинельзя"));
    if (select) select->SetInteractable(false);
    if (list) list->SetInteractable(false);
  }
  // Tab moves the player to another car; so do the on-screen button, the spawner, the
  // remover and a load, in whichever order their steps run this frame.
  if (Input::GetKeyDown(KeyCode::Tab) || car != shownCar_.get()) Init();
}

void RoutesMenu::Select() {
  if (routeProperties.empty()) return;
  Dropdown* list = routesList.get();
  Tram* car = PlayerCar();
  if (!list || !car || list->options.empty()) return;
  // A car that cannot carry a route is not given one, whatever calls this.
  if (!car->canHaveRoute) return;
  const std::string chosen = list->options[list->value()].text;
  // The choice is matched by the name shown, not by its index, so entries that share a name give
  // the same route.
  for (const RouteProperties& r : routeProperties) {
    if (r.routeName != chosen) continue;
    SetRoute(car, r.routeName);
    Debug::Log(car->gameObject()->name + ": выбран новый маршрут: " + r.routeName);
  }
  Init();
}

void RoutesMenu::Release() {
  if (currentRoute.empty()) return;
  Tram* car = PlayerCar();
  if (!car) return;
  Debug::Log(car->gameObject()->name + ": освобождён от маршрута '" + car->route + "'");
  // An empty name means no route. SetRoute clears the leader as well, or the old route would come
  // back at the next fixed step.
  SetRoute(car, std::string());
  Init();
}

}  // namespace zelv
