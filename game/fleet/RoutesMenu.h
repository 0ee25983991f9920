#pragma once
// The routes menu: the player gives the car they drive one of the map's routes (a name
// the switches choose branches by) or takes its route away. The dropdown lists the
// routes, the text under it describes the chosen one.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Text.h"

namespace zelv {

template <class T>
class TypeBuilder;

class Switcher;
class Tram;

class RoutesMenu : public Component {
 public:
  ZELV_COMPONENT(RoutesMenu)
  static void Reflect(TypeBuilder<RoutesMenu>& t);

  struct RouteProperties {
    static void Reflect(TypeBuilder<RouteProperties>& t);
    std::string routeName;
    // The localization key of the route's description.
    std::string routeDecscription;
  };

  std::vector<RouteProperties> routeProperties;
  Ref<Dropdown> routesList;
  Ref<Text> instructions;
  Ref<Button> select;
  Ref<Button> close;
  Ref<Button> release;
  Ref<Switcher> switcher;
  Ref<Text> currentRouteText;
  std::string currentRoute;
  std::string _currentRoute;

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void FixedUpdate() override;
  void Update() override;

  void Select();
  void Release();
  void Init();
  void UpdateDescription(int value);

 private:
  Tram* PlayerCar() const;
  int listener_ = 0;
  // The car whose route the menu shows.
  Ref<Tram> shownCar_;
};

}  // namespace zelv
