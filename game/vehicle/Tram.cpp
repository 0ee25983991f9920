#include "game/vehicle/Tram.h"

#include <algorithm>

#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "game/storage/FilePrefs.h"
#include "game/storage/StoredValue.h"
#include "game/vehicle/Bogie.h"
#include "game/vehicle/ControllerUI.h"
#include "game/vehicle/InMapSpeedometers.h"
#include "game/vehicle/Pricep.h"

namespace zelv {

void Tram::Reflect(TypeBuilder<Tram>& t) {
  t.Field("prefab", &Tram::prefab)
      .Field("playerHere", &Tram::playerHere)
      .Field("isOn", &Tram::isOn)
      .Field("AI", &Tram::AI)
      .Field("doors", &Tram::doors)
      .Field("speed", &Tram::speed)
      .Field("normalSpeed", &Tram::normalSpeed)
      .Field("currentRoute", &Tram::currentRoute)
      .Field("route", &Tram::route)
      .Field("canHaveRoute", &Tram::canHaveRoute)
      .Field("move", &Tram::move)
      .Field("playerControl", &Tram::playerControl)
      .Field("botControl", &Tram::botControl)
      .Field("lights", &Tram::lights)
      .Field("animParts", &Tram::animParts)
      .Field("speedometer", &Tram::speedometer)
      .Field("tramSound", &Tram::tramSound)
      .Field("tramStatistic", &Tram::tramStatistic)
      .Field("tramRepaint", &Tram::tramRepaint)
      .Field("tramMirror", &Tram::tramMirror)
      .Field("cameras", &Tram::cameras)
      .Field("camIndex", &Tram::camIndex)
      .Field("tail", &Tram::tail)
      .Field("head", &Tram::head)
      .Field("slave", &Tram::slave)
      .Method("ResetPoint", &Tram::ResetPoint);
}

void Tram::OnEnable() {
  _transform = transform();
  sectionsKnown_ = false;

  if (ControllerUI* ui = FindObjectOfType<ControllerUI>(true)) {
    playerControl.controller = ui->controller;
    playerControl.reversor = ui->reversor;
  }

  DisableAllCameras();
  if (playerHere && camIndex >= 0 && camIndex < static_cast<int>(cameras.size()) && cameras[camIndex]) {
    cameras[camIndex]->SetEnabled(true);
  }

  move.Init(this);
  playerControl.main = this;
  botControl.Init(this);
  lights.Init(this);
  animParts.Init(this);
  tramSound.Init(this);
  tramStatistic.Init(this);
  tramRepaint.Init(this);
  tramMirror.main = this;
  if (!speedometer.speedometers) speedometer.speedometers = FindObjectOfType<InMapSpeedometers>();
  speedometer.Init(this);

  StartCoroutine(CheckControls(), "CheckControls");
}

void Tram::FixedUpdate() {
  isOn = animParts.pantUp;
  if (AI) {
    botControl.UpdateBotAI();
  } else {
    playerControl.Update();
  }
  if (!slave) collisionGuard.Step(*this, DrivenByPlayer());
  move.Move();
  tramSound.UpdateSounds();
  animParts.UpdateScepka();

  if (Tram* behind = tail.get()) {
    if (behind->speed != speed) behind->speed = speed;
    if (behind->route != route) behind->route = route;
    if (move.railsEnd != behind->move.railsEnd) move.railsEnd = behind->move.railsEnd;
  }
  NoteStepMemory();
}

namespace {
void PrefetchLines(const void* from, size_t bytes) {
  const char* p = static_cast<const char*>(from);
  for (size_t at = 0; at < bytes; at += 64) __builtin_prefetch(p + at);
}
}  // namespace

void Tram::NoteStepMemory() {
  size_t n = 0;
  auto note = [&](const void* at, size_t bytes) {
    if (!at || n >= kStepMemory) return;
    stepMemory_[n] = at;
    stepMemoryBytes_[n] = static_cast<uint16_t>(std::min<size_t>(bytes, 512));
    ++n;
  };
  note(_transform, sizeof(Transform));
  for (const Bogie* b : {move._frontBogie.get(), move._rearBogie.get()}) {
    if (b) note(b->transform(), sizeof(Transform));
  }
  botControl.NoteStepMemory(note);
  collisionGuard.NoteStepMemory(note);
  stepMemoryCount_ = n;
}

void Tram::PrefetchStep(int stage) const {
  if (stage == 0) {
    // The step loop fetches the first five lines of a component.
    PrefetchLines(reinterpret_cast<const char*>(this) + 320, sizeof(Tram) - 320);
    Component::PrefetchStep(stage);
    return;
  }
  // The references' targets and life records (the sensor base, the bogies).
  botControl.lookPos.Prefetch();
  move._frontBogie.Prefetch();
  move._rearBogie.Prefetch();
  for (size_t i = 0; i < stepMemoryCount_; ++i) PrefetchLines(stepMemory_[i], stepMemoryBytes_[i]);
}

void Tram::Update() {
  if (playerHere) {
    if (Input::GetKeyDown(KeyCode::C) || VirtualInput::GetButtonDown("Camera")) camIndex++;
    if (camIndex >= static_cast<int>(cameras.size()) || camIndex < 0) camIndex = 0;
    // Every frame, so a camera switched on from elsewhere goes off again.
    // The camera in use stays on rather than going off and on again, which would
    // move it behind every other camera in the drawing order.
    Camera* inUse = camIndex < static_cast<int>(cameras.size()) ? cameras[camIndex].get() : nullptr;
    for (const Ref<Camera>& c : cameras) {
      if (c && c.get() != inUse) c->SetEnabled(false);
    }
    if (inUse) inUse->SetEnabled(true);
    if (Input::GetKeyDown(KeyCode::M) || VirtualInput::GetButtonDown("Bot")) AI = !AI;
  } else if (!AllCamerasDisactive()) {
    DisableAllCameras();
  }

  tramMirror.UpdateMirrors();

  if (playerHere) {
    lights.Update();
    animParts.Update();
  }
}

void Tram::LateUpdate() { speedometer.LateUpdate(); }

namespace {
// The bogie component of a bogie object; also for a car not enabled yet, whose motion
// sub-object has not looked its bogies up.
Bogie* BogieOf(const Ref<Bogie>& cached, const Ref<GameObject>& object) {
  if (Bogie* b = cached.get()) return b;
  return object ? object->GetComponent<Bogie>() : nullptr;
}
}  // namespace

void Tram::SetNextWaypointContainer(WaypointContainer* nextContainer) {
  if (!nextContainer) return;
  for (Tram* car : ConsistFromHere()) {
    if (Bogie* b = BogieOf(car->move._frontBogie, car->move.frontBogie)) b->AddPending(nextContainer);
    if (Bogie* b = BogieOf(car->move._rearBogie, car->move.rearBogie)) b->AddPending(nextContainer);
    // The bogie of a rear section runs the same track behind the car's rear bogie.
    for (const Ref<Pricep>& ref : car->RearSections()) {
      Pricep* section = ref.get();
      if (section && section->tram.get() == car && section->bogie) section->bogie->AddPending(nextContainer);
    }
  }
}

const std::vector<Ref<Pricep>>& Tram::RearSections() {
  // Looked up once a car is enabled (a walk of its hundred parts), not at every switch.
  GameObject* top = prefab.get();
  if (!sectionsKnown_ || sectionsOf_ != top) {
    sections_.clear();
    if (top) {
      for (Pricep* section : top->GetComponentsInChildren<Pricep>(true)) sections_.emplace_back(section);
    }
    sectionsKnown_ = true;
    sectionsOf_ = top;
  }
  return sections_;
}

void Tram::ResetPoint() {
  if (Bogie* b = BogieOf(nullptr, move.frontBogie)) b->currentWaypointIndex = 0;
  if (Bogie* b = BogieOf(nullptr, move.rearBogie)) b->currentWaypointIndex = 0;
}

bool Tram::AllCamerasDisactive() const {
  return std::none_of(cameras.begin(), cameras.end(),
                      [](const Ref<Camera>& c) { return c && c->enabled(); });
}

std::vector<Tram*> Tram::ConsistFromHere() {
  std::vector<Tram*> out{this};
  for (Tram* car = tail.get(); car; car = car->tail.get()) {
    if (std::find(out.begin(), out.end(), car) != out.end()) break;
    out.push_back(car);
  }
  return out;
}

bool Tram::DrivenByPlayer() {
  if (slave || AI) return false;
  if (playerHere) return true;
  // The player sits in a trailing car of this consist.
  int guard = 0;
  for (const Tram* car = tail.get(); car && guard < 64; car = car->tail.get(), ++guard) {
    if (car->playerHere) return true;
  }
  return false;
}

void Tram::DisableAllCameras() {
  for (const Ref<Camera>& c : cameras) {
    if (c) c->SetEnabled(false);
  }
}

Task Tram::CheckControls() {
  // With the setting on, a car the player leaves is handed to the bot driver. The
  // task never takes the bot off again: that is key M's job.
  StoredInt<FilePrefs> setting("AutoBotSwitch", 0);
  auto autoBotSwitch = [&] { return setting.Get() == 1; };
  // A car is enabled before the switcher seats the player (its first frame's start):
  // testing at once would take the player's own starting car for one left behind.
  co_await WaitForNextFrame();
  while (true) {
    co_await WaitUntil(autoBotSwitch);
    co_await WaitUntil([this] { return !playerHere; });
    if (autoBotSwitch() && !playerHere) AI = true;
    co_await WaitUntil([this] { return playerHere; });
    co_await WaitForNextFrame();
  }
}

}  // namespace zelv
