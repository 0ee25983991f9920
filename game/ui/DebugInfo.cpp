/*
 * Feeds the driving interface with the state of the player's current car. FixedUpdate reads the
 * frame-rate setting and the speed; Update copies the rest into fields, sets icons and labels from
 * them, and hands over to ShowDebugText while the F2 text is on. That method builds the long text
 * through DebugText only when something in it has changed. The frame-rate label runs on its own
 * coroutine, which samples `_FPS` at a slower pace than the frames.
 */
#include "game/ui/DebugInfo.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/formats/Culture.h"
#include "engine/formats/NumberFormat.h"
#include "engine/input/Input.h"
#include "game/fleet/Switcher.h"
#include "game/localization/LocalizationManager.h"
#include "game/settings/ScreenText.h"
#include "game/storage/FilePrefs.h"
#include "game/ui/FPS.h"
#include "game/vehicle/Tram.h"

namespace zelv {

namespace {

const Color kGreen(0, 1, 0, 1);
const Color kYellow(1, 0.92156863f, 0.015686275f, 1);
const Color kRed(1, 0, 0, 1);
const Color kBlack(0, 0, 0, 1);
const Color kWhite(1, 1, 1, 1);

// The icons are optional: Tint and Show skip one that is not set, so callers pass the raw pointer
// unchecked.
void Tint(Image* icon, const Color& c) {
  if (icon) icon->SetColor(c);
}

void Show(Image* icon, bool on) {
  if (icon) icon->SetEnabled(on);
}

}  // namespace

void DebugInfo::Reflect(TypeBuilder<DebugInfo>& t) {
  t.Field("text", &DebugInfo::text)
      .Field("routeLabel", &DebugInfo::routeLabel)
      .Field("fps", &DebugInfo::fps)
      .Field("switcher", &DebugInfo::switcher)
      .Field("tramName", &DebugInfo::tramName)
      .Field("tramstatus", &DebugInfo::tramstatus)
      .Field("doorsStatus", &DebugInfo::doorsStatus)
      .Field("controls", &DebugInfo::controls)
      .Field("blinkers", &DebugInfo::blinkers)
      .Field("route", &DebugInfo::route)
      .Field("speed", &DebugInfo::speed)
      .Field("position", &DebugInfo::position)
      .Field("AI", &DebugInfo::AI)
      .Field("control", &DebugInfo::control)
      .Field("shtangi", &DebugInfo::shtangi)
      .Field("doorsOpen", &DebugInfo::doorsOpen)
      .Field("doorsClose", &DebugInfo::doorsClose)
      .Field("leftBlinker", &DebugInfo::leftBlinker)
      .Field("rightBlinker", &DebugInfo::rightBlinker)
      .Field("_FPS", &DebugInfo::_FPS)
      .Field("carLabel", &DebugInfo::carLabel)
      .Field("textPanel", &DebugInfo::textPanel);
}

// Thresholds sit one below 60 and 30, so a reading of 59 is still green and 29 still yellow, while
// 58 is yellow and 28 red.
Color DebugInfo::FpsColor(int f) {
  if (f >= 59) return kGreen;
  if (f >= 29) return kYellow;
  return kRed;
}

// Returns null without a switcher or with an empty `trams`, so current() is not asked when there
// is no car to choose from.
Tram* DebugInfo::Car() const {
  Switcher* s = switcher.get();
  return s && !s->trams.empty() ? s->current() : nullptr;
}

void DebugInfo::OnEnable() {
  // The pause menu and F1 hide the driving interface, which stops its tasks: the
  // frame-rate label's refresh starts again each time the interface comes back.
  FPS::EnsureStarted();
  StartCoroutine(RefreshFps(), "RefreshFps");
}

void DebugInfo::Start() {
  switcher = FindObjectOfType<Switcher>();
  text = GetComponent<Text>();
  if (text) text->SetEnabled(false);
  if (textPanel) textPanel->SetEnabled(false);
  ScreenText::Style(text.get());
}

Task DebugInfo::RefreshFps() {
  while (true) {
    // FixedUpdate switches the label on and off; while it is off the loop keeps waiting, so it
    // picks up again without being restarted.
    if (Text* label = fps.get(); label && label->enabled()) {
      label->SetText(std::to_string(_FPS));
      label->SetColor(FpsColor(_FPS));
    }
    co_await WaitForSeconds(0.33);
  }
}

void DebugInfo::FixedUpdate() {
  Switcher* s = switcher.get();
  if (!s || s->trams.empty()) return;
  // The label needs the key to be present and equal to 1; a missing key hides it.
  if (Text* label = fps.get()) label->SetEnabled(FilePrefs::HasKey("EnableFPS") && FilePrefs::GetInt("EnableFPS", 0) == 1);
  // A car speed of 5 gives about 39.6 here, which the debug text cuts to 39. Without a current car
  // the last value stays.
  if (Tram* car = Car()) speed = car->speed * 3.6f * 2.2f;
}

void DebugInfo::Update() {
  Tram* car = Car();
  // Without a car the fields, icons and labels keep their last state, and F2 has no effect.
  if (!car) return;
  AI = car->AI;
  if (Input::system().KeyDown(KeyCode::F2) && text) {
    text->SetEnabled(!text->enabled());
    // The panel copies the text's new state instead of flipping its own, so the two cannot drift
    // apart.
    if (textPanel) textPanel->SetEnabled(text->enabled());
  }
  position = car->transform()->position();
  tramName = car->gameObject()->name;
  // The prefab's name is preferred, with the object's own name for a car that has no prefab.
  if (Text* label = carLabel.get()) label->SetText(car->prefab ? car->prefab->name : tramName);

  const bool up = car->animParts.pantUp;
  tramstatus = collectorWord_.Get(up ? "штангиподключены" : "штангинеподключены");
  Tint(shtangi.get(), up ? kGreen : kRed);

  const bool open = car->animParts.doorsOpened;
  doorsStatus = doorsWord_.Get(open ? "двериоткрыты" : "дверизакрыты");
  Show(doorsOpen.get(), open);
  Show(doorsClose.get(), !open);
  Tint(doorsClose.get(), kWhite);

  controls = controlsWord_.Get(car->AI ? "автоматическое" : "ручное");
  Tint(control.get(), car->AI ? kRed : kGreen);

  const Lights& l = car->lights;
  // The three states exclude each other, and each needs the other two flags off. A mixed state,
  // such as both blinkers on without `avariyka`, matches none of them: the word is the one for off
  // and both arrows are black.
  const bool left = l.LeftBlinkerOn && !l.RightBlinkerOn && !l.avariyka;
  const bool right = !l.LeftBlinkerOn && l.RightBlinkerOn && !l.avariyka;
  const bool hazard = !l.LeftBlinkerOn && !l.RightBlinkerOn && l.avariyka;
  if (left) {
    blinkers = blinkersWord_.Get("левые");
  } else if (right) {
    blinkers = blinkersWord_.Get("правые");
  } else if (hazard) {
    // The language tables have no word for this state of the blinker line: the hazard
    // lights' own name says it.
    blinkers = blinkersWord_.Get("аварийка");
  } else {
    blinkers = blinkersWord_.Get("выключены");
  }
  // The hazard state lights both arrows, as there is no icon of its own for it here.
  Tint(leftBlinker.get(), left || hazard ? kGreen : kBlack);
  Tint(rightBlinker.get(), right || hazard ? kGreen : kBlack);

  if (car->route.empty()) {
    route = "-";
  } else {
    route = car->route;
  }
  // Like the fields above, this must be set before ShowDebugText compares them, or the text would
  // lag a frame behind.
  _FPS = FPS::fps;
  // Put together only while shown (F2): hidden, it would only cost a frame's strings.
  if (Text* t = text.get(); t && t->enabled()) ShowDebugText(*t);
  if (Text* label = routeLabel.get()) label->SetText(route);
}

// Compares the current values with the snapshot in `shown_` and returns if they are equal;
// otherwise it stores them and sets new text. A value added to DebugText must be added to both the
// comparison and the copy, or its changes won't show until another value changes.
void DebugInfo::ShowDebugText(Text& t) {
  // Shown every frame while F2 holds it open; a car standing still shows the same
  // lines, and they are not made again for it.
  const LocalizationManager* table = LocalizationManager::Instance();
  Shown& s = shown_;
  // Cut to whole numbers just as DebugText prints it, so going from 39.2 to 39.9 does not rebuild
  // the text.
  const int shownSpeed = static_cast<int>(std::trunc(speed));
  // The table's identity and loaded flag are compared too, because the line captions come from it:
  // a table that changes or finishes loading must renew the text even when the car's values stay
  // the same.
  if (s.valid && s.fps == _FPS && s.speed == shownSpeed && s.table == table->GetInstanceID() &&
      s.tableLoaded == table->isInitialized && s.position == position && s.tramName == tramName &&
      s.tramstatus == tramstatus && s.doorsStatus == doorsStatus && s.controls == controls && s.blinkers == blinkers &&
      s.route == route) {
    return;
  }
  s.valid = true;
  s.fps = _FPS;
  s.speed = shownSpeed;
  s.table = table->GetInstanceID();
  s.tableLoaded = table->isInitialized;
  s.position = position;
  s.tramName = tramName;
  s.tramstatus = tramstatus;
  s.doorsStatus = doorsStatus;
  s.controls = controls;
  s.blinkers = blinkers;
  s.route = route;
  t.SetText(DebugText());
}

std::string DebugInfo::DebugText() const {
  // The invariant culture writes decimals with a point, which keeps them apart from the commas
  // between coordinates, as in (12.50, 0.00, -3.25).
  const Culture& inv = Culture::Invariant();
  std::string s = "FPS: " + std::to_string(_FPS) + "\n\n";
  s += ScreenText::LocalizedValue("модель") + ": " + tramName + "\n";
  s += ScreenText::LocalizedValue("скорость") + ": " + std::to_string(static_cast<int>(std::trunc(speed))) + " " +
       ScreenText::LocalizedValue("кмч") + "\n";
  s += ScreenText::LocalizedValue("состояниештанг") + ": " + tramstatus + "\n";
  s += ScreenText::LocalizedValue("состояниедверей") + ": " + doorsStatus + "\n";
  s += ScreenText::LocalizedValue("управление") + ": " + controls + "\n";
  s += ScreenText::LocalizedValue("поворотники") + ": " + blinkers + "\n";
  s += ScreenText::LocalizedValue("маршруттроллейбуса") + ": " + route + "\n";
  s += ScreenText::LocalizedValue("координаты") + ": (" + NumberFormat::FormatFixed(position.x, 2, inv) + ", " +
       NumberFormat::FormatFixed(position.y, 2, inv) + ", " + NumberFormat::FormatFixed(position.z, 2, inv) + ")";
  return s;
}

}  // namespace zelv
