/*
 * Pins down the order in which components are woken, enabled, started, stepped and removed, and
 * how objects are listed and found while scenes change. A probe component writes a line for every
 * callback into a shared log, and tests compare the exact lines produced since the last time they
 * emptied it. The fixture owns the world and connects the log before each test and disconnects it
 * afterwards. Structural changes are made between frames unless a test is about making them inside
 * one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace zelv {
namespace {

// Points at the running test's log and is null otherwise, in which case probes stay silent.
std::vector<std::string>* g_log = nullptr;

// Overrides every callback the tests follow, so a missing line means the engine did not make the
// call.
class Probe : public Component {
 public:
  ZELV_COMPONENT(Probe)
  std::string id = "p";
  void Awake() override { Log("Awake"); }
  void OnEnable() override { Log("OnEnable"); }
  void OnDisable() override { Log("OnDisable"); }
  void Start() override { Log("Start"); }
  void FixedUpdate() override { Log("FixedUpdate"); }
  void Update() override { Log("Update"); }
  void LateUpdate() override { Log("LateUpdate"); }
  void OnDestroy() override { Log("OnDestroy"); }

 private:
  // The id is read at the time of the call. Awake and OnEnable run inside AddComponent, so they
  // log "p" even when a test assigns another id right after.
  void Log(const char* what) {
    if (g_log) g_log->push_back(id + "." + what);
  }
};

// Overrides no step at all, which lets a test check that such a type is not marked for stepping.
class Quiet : public Component {
 public:
  ZELV_COMPONENT(Quiet)
};

class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override { g_log = &log; }
  // Needed before the members are destroyed: the log goes first, being declared after the world,
  // and a probe called while the world goes down would otherwise write into it.
  void TearDown() override { g_log = nullptr; }
  // One frame of exactly one fixed step.
  void Frame() { world.RunFrame(0.02f); }
  // Empties the log as it returns it, so each comparison sees only what happened since the
  // previous call. It is also called just to drop setup lines.
  std::vector<std::string> Take() {
    auto out = log;
    log.clear();
    return out;
  }
  World world;
  std::vector<std::string> log;
};

using Lines = std::vector<std::string>;

// The first two lines appear before any frame has run. Start waits for the frame, yet comes before
// even the fixed step.
TEST_F(LifecycleTest, CreationRunsAwakeAndEnableAtOnceThenStartBeforeFirstStep) {
  auto* g = GameObject::Create("a");
  g->AddComponent<Probe>();
  EXPECT_EQ(Take(), (Lines{"p.Awake", "p.OnEnable"}));
  Frame();
  EXPECT_EQ(Take(), (Lines{"p.Start", "p.FixedUpdate", "p.Update", "p.LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectWakesOnFirstActivation) {
  auto* g = GameObject::Create("a");
  g->SetActive(false);
  auto* p = g->AddComponent<Probe>();
  Frame();
  EXPECT_TRUE(Take().empty());
  // Adding the component and running a frame are both not enough; waking needs an active object.
  EXPECT_FALSE(p->awoken());
  g->SetActive(true);
  EXPECT_EQ(Take(), (Lines{"p.Awake", "p.OnEnable"}));
  g->SetActive(false);
  g->SetActive(true);
  // Awake happens once in a component's life, so switching the object off and on again repeats
  // only the disable and enable calls.
  EXPECT_EQ(Take(), (Lines{"p.OnDisable", "p.OnEnable"}));
}

TEST_F(LifecycleTest, ParentActivationReachesChildrenAndActiveInHierarchy) {
  auto* parent = GameObject::Create("parent");
  auto* child = GameObject::Create("child", parent->transform());
  auto* p = child->AddComponent<Probe>();
  Take();
  parent->SetActive(false);
  // The child's own flag is untouched by its parent. Only the combined state, which also looks at
  // the ancestors, turns false.
  EXPECT_TRUE(child->activeSelf());
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_FALSE(p->isActiveAndEnabled());
  EXPECT_EQ(Take(), (Lines{"p.OnDisable"}));
  Frame();
  EXPECT_TRUE(Take().empty());
  // A child deactivated on its own stays off when the parent comes back.
  child->SetActive(false);
  parent->SetActive(true);
  EXPECT_TRUE(Take().empty());
  // Both conditions hold only now, parent active and child active, so this is the call that
  // enables the probe.
  child->SetActive(true);
  EXPECT_EQ(Take(), (Lines{"p.OnEnable"}));
}

// Waking depends on the object being active, while OnEnable, Start and the steps also need the
// component enabled. Start is therefore put off until the first frame after enabling.
TEST_F(LifecycleTest, DisabledComponentAwakesButIsNotEnabledOrStepped) {
  auto* g = GameObject::Create("a");
  g->SetActive(false);
  auto* p = g->AddComponent<Probe>();
  p->SetEnabled(false);
  g->SetActive(true);
  EXPECT_EQ(Take(), (Lines{"p.Awake"}));
  Frame();
  EXPECT_TRUE(Take().empty());
  p->SetEnabled(true);
  Frame();
  EXPECT_EQ(Take(), (Lines{"p.OnEnable", "p.Start", "p.FixedUpdate", "p.Update", "p.LateUpdate"}));
}

TEST_F(LifecycleTest, RemovalHappensAtTheEndOfTheFrameAndReferencesReadAbsent) {
  auto* g = GameObject::Create("a");
  auto* child = GameObject::Create("b", g->transform());
  auto* p = g->AddComponent<Probe>();
  child->AddComponent<Probe>()->id = "c";
  // Refs notice when their target is gone, unlike the raw pointers above, which must not be used
  // after the removal.
  Ref<Probe> ref(p);
  Ref<GameObject> childRef(child);
  Frame();
  Take();
  Object::Destroy(g);
  // Still answers until the end of the frame.
  EXPECT_TRUE(ref);
  EXPECT_EQ(ref->id, "p");
  Frame();
  // All disable calls come before the first destroy call, parent ahead of child in both rounds.
  // There are no step lines, since objects awaiting removal are not stepped in this frame.
  EXPECT_EQ(Take(), (Lines{"p.OnDisable", "c.OnDisable", "p.OnDestroy", "c.OnDestroy"}));
  EXPECT_FALSE(ref);
  EXPECT_FALSE(childRef);
  EXPECT_TRUE(ref.expired());
  // Reading through a dead reference throws instead of touching freed memory. The cast only
  // discards the unused value.
  EXPECT_THROW((void)ref->id, MissingReferenceException);
  EXPECT_EQ(world.objectCount(), 0u);
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesItsObject) {
  auto* g = GameObject::Create("a");
  auto* p = g->AddComponent<Probe>();
  Frame();
  Take();
  Object::Destroy(p);
  Frame();
  EXPECT_EQ(Take(), (Lines{"p.OnDisable", "p.OnDestroy"}));
  EXPECT_EQ(g->GetComponent<Probe>(), nullptr);
  // The object keeps one component, so removal took the probe and nothing else.
  EXPECT_EQ(g->components().size(), 1u);
}

// Removals leave holes in the step lists that are closed between frames; every later
// removal must still find its own entry, and the survivors keep their order.
TEST_F(LifecycleTest, StepOrderHoldsThroughRemovalsOverSeveralFrames) {
  std::vector<GameObject*> objects;
  for (int i = 0; i < 6; ++i) {
    objects.push_back(GameObject::Create("o"));
    objects.back()->AddComponent<Probe>()->id = std::to_string(i);
  }
  Frame();
  Object::Destroy(objects[1]);
  // Two separated holes shift the entries behind them by different amounts, so a stale position
  // for object 4 would now hit the wrong entry.
  Object::Destroy(objects[3]);
  Frame();
  Object::Destroy(objects[4]);  // after the lists were closed up
  Frame();
  auto* late = GameObject::Create("late")->AddComponent<Probe>();
  late->id = "6";
  // Queued to start and removed at once: never starts, never steps.
  auto* gone = GameObject::Create("gone")->AddComponent<Probe>();
  gone->id = "7";
  // Removal here is immediate and happens while the new probe still waits for its Start, so that
  // pending entry must be dropped as well.
  Object::DestroyImmediate(gone->gameObject());
  Take();
  Frame();
  Lines updates;
  for (const std::string& line : Take()) {
    // The leading dot matters: without it, FixedUpdate and LateUpdate lines would also match.
    if (line.ends_with(".Update") || line.ends_with(".Start")) updates.push_back(line);
  }
  // The late probe starts before anyone updates, then takes its turn last. The survivors 0, 2 and
  // 5 keep their order of creation.
  EXPECT_EQ(updates, (Lines{"6.Start", "0.Update", "2.Update", "5.Update", "6.Update"}));
}

TEST_F(LifecycleTest, TopLevelObjectsAreListedOnceInOrder) {
  auto* a = GameObject::Create("a");
  auto* b = GameObject::Create("b");
  auto* c = GameObject::Create("c");
  // Leaving the top level and returning puts b at the end: a, c, b. Moving c to the front gives c,
  // a, b, and removing a leaves c, b.
  b->transform()->SetParent(a->transform());
  b->transform()->SetParent(nullptr);
  b->transform()->SetParent(nullptr);  // already at the top: no second entry
  c->transform()->SetAsFirstSibling();
  Object::DestroyImmediate(a);
  EXPECT_EQ(SceneManager::GetActiveScene().GetRootGameObjects(), (std::vector<GameObject*>{c, b}));
}

// Mixes removals, reparenting and reordering so that stored positions have to stay right after
// each kind of change. Sibling indexes are checked as well as the list, because the two could
// drift apart.
TEST_F(LifecycleTest, RemovingTopLevelObjectsKeepsTheOthersInOrder) {
  Scene& scene = SceneManager::GetActiveScene();
  std::vector<GameObject*> g;
  for (const char* name : {"a", "b", "c", "d", "e", "f"}) g.push_back(GameObject::Create(name));
  Object::DestroyImmediate(g[1]);                    // from the middle
  Object::DestroyImmediate(g[0]);                    // from the front
  // At this point the list is c, d, f, as e now sits under c. Removing f next leaves the two roots
  // counted below.
  g[4]->transform()->SetParent(g[2]->transform());   // leaves the list
  Object::DestroyImmediate(g[5]);                    // from the back
  EXPECT_EQ(scene.rootCount(), 2);
  EXPECT_EQ(scene.Find("a"), nullptr);
  EXPECT_EQ(scene.Find("d"), g[3]);
  g[4]->transform()->SetParent(nullptr);             // back, at the end
  EXPECT_EQ(scene.GetRootGameObjects(), (std::vector<GameObject*>{g[2], g[3], g[4]}));
  Object::DestroyImmediate(g[2]);
  // The list was d, e and becomes e, d, which moves d to index 1.
  g[4]->transform()->SetAsFirstSibling();
  EXPECT_EQ(scene.GetRootGameObjects(), (std::vector<GameObject*>{g[4], g[3]}));
  EXPECT_EQ(g[3]->transform()->GetSiblingIndex(), 1);
  auto* h = GameObject::Create("h");
  // The list goes from e, d, h to d, h, so the index of h must drop from 2 to 1.
  Object::DestroyImmediate(g[4]);
  EXPECT_EQ(h->transform()->GetSiblingIndex(), 1);
  EXPECT_EQ(scene.GetRootGameObjects(), (std::vector<GameObject*>{g[3], h}));
}

TEST_F(LifecycleTest, ComponentsWithoutStepsAreNotCalledAndLookupsWork) {
  auto* root = GameObject::Create("root");
  auto* mid = GameObject::Create("mid", root->transform());
  auto* leaf = GameObject::Create("leaf", mid->transform());
  auto* q = leaf->AddComponent<Quiet>();
  EXPECT_FALSE(q->stepFlags().update);
  // Flags can be asked of the type alone, with no instance, and must reflect what the type
  // overrides.
  EXPECT_TRUE(StepFlagsOf<Probe>().update);
  auto* p = root->AddComponent<Probe>();
  EXPECT_EQ(leaf->GetComponentInParent<Probe>(), p);
  EXPECT_EQ(root->GetComponentInChildren<Quiet>(), q);
  mid->SetActive(false);
  // The search starts at an active root, but the object in between is off, which hides everything
  // below it unless inactive objects are asked for.
  EXPECT_EQ(root->GetComponentInChildren<Quiet>(), nullptr);
  EXPECT_EQ(root->GetComponentInChildren<Quiet>(true), q);
  EXPECT_EQ(world.FindObjectOfType<Quiet>(), nullptr);
  EXPECT_EQ(world.FindObjectOfType<Quiet>(true), q);
  // The search path starts below the object it is called on, while the hierarchy path in the next
  // check includes the root's name.
  EXPECT_EQ(root->transform()->Find("mid/leaf"), leaf->transform());
  EXPECT_EQ(leaf->transform()->HierarchyPath(), "root/mid/leaf");
}

// A final component type is found from the world's list of that type instead of a walk
// of the scenes; the answer must be the walk's in every case.
class Single final : public Component {
 public:
  ZELV_COMPONENT(Single)
};

// The slow reference answer that the quick lookup is compared with. The visitor returns true to go
// on and false to stop at the first hit. Each object is judged by its first component of the type,
// so a disabled first one rules the object out even when a second is enabled.
template <class T>
T* FirstByWalk(World& world, bool includeInactive) {
  T* found = nullptr;
  world.VisitObjects(includeInactive, [&](GameObject* g) {
    found = g->GetComponent<T>();
    if (found && !includeInactive && !found->enabled()) found = nullptr;
    return found == nullptr;
  });
  return found;
}

TEST_F(LifecycleTest, FindObjectOfTypeOfAFinalTypeAnswersAsTheWalkDoes) {
  // Runs after each change and compares both search modes, since a change may affect only one of
  // them.
  auto check = [&](const char* when) {
    SCOPED_TRACE(when);
    for (bool inactive : {false, true}) {
      EXPECT_EQ(world.FindObjectOfType<Single>(inactive), FirstByWalk<Single>(world, inactive)) << inactive;
    }
  };
  check("none yet");
  auto* a = GameObject::Create("a");
  auto* sa = a->AddComponent<Single>();
  a->SetActive(false);
  check("one on an inactive object");
  a->SetActive(true);
  sa->SetEnabled(false);
  check("one disabled");
  sa->SetEnabled(true);
  auto* b = GameObject::Create("b");
  auto* sb = b->AddComponent<Single>();
  check("two, the first made first");
  b->transform()->SetAsFirstSibling();
  check("two, the later one first in the hierarchy");
  // Names the expected answer outright: hierarchy order wins over creation order, which a list
  // kept in creation order would get wrong.
  EXPECT_EQ(world.FindObjectOfType<Single>(), sb);
  b->SetActive(false);
  check("the first in the hierarchy inactive");
  // Two on one object: only the first of them counts for that object.
  auto* c = GameObject::Create("c", a->transform());
  auto* first = c->AddComponent<Single>();
  c->AddComponent<Single>();
  first->SetEnabled(false);
  // Leaves c with a disabled first component and an enabled second, and b inactive, so a search
  // for active ones must find nothing.
  Object::DestroyImmediate(a->GetComponent<Single>());
  check("the object's first of two disabled");
  Object::DontDestroyOnLoad(b);
  // Takes the child c along with it. Only the component on b remains, on an inactive object, so
  // just the wider search can find it.
  Object::DestroyImmediate(a);
  check("one moved to the persistent scene, the rest removed");
}

TEST_F(LifecycleTest, ExceptionInAStepIsLoggedAndTheLoopGoesOn) {
  // Created before the probe, so it also updates first. The probe's remaining lines then show that
  // the exception ended only the one call.
  class Thrower : public Component {
   public:
    void Update() override { throw std::runtime_error("boom"); }
  };
  GameObject::Create("t")->AddComponent<Thrower>();
  GameObject::Create("a")->AddComponent<Probe>();
  Take();
  Frame();
  EXPECT_EQ(world.loopExceptions(), 1);
  EXPECT_EQ(Take(), (Lines{"p.Start", "p.FixedUpdate", "p.Update", "p.LateUpdate"}));
}

TEST_F(LifecycleTest, SurvivorsStayAcrossSceneLoads) {
  // Each entry has a name and a function that fills the scene. What it creates lands in the scene
  // being loaded, which is why inOne later disappears with it.
  world.buildList().push_back({"one", "", [](Scene&) {
                                 GameObject::Create("inOne");
                                 return true;
                               }});
  world.buildList().push_back({"two", "", [](Scene&) { return true; }});
  SceneManager::LoadScene("one");
  EXPECT_EQ(SceneManager::GetActiveScene().name, "one");
  auto* keep = GameObject::Create("keep");
  Object::DontDestroyOnLoad(keep);
  // Held as a reference because its target is removed by the next load, and the test must still be
  // able to ask about it.
  Ref<GameObject> inOne(GameObject::Find("inOne"));
  ASSERT_TRUE(inOne);
  Frame();
  SceneManager::LoadScene(1);  // outside a frame: at once
  EXPECT_EQ(SceneManager::GetActiveScene().name, "two");
  EXPECT_FALSE(inOne);
  // The same object is found by name after the load, not a copy of it.
  EXPECT_EQ(GameObject::Find("keep"), keep);
}

TEST_F(LifecycleTest, LoadInsideAFrameWaitsForTheEndOfTheFrame) {
  world.buildList().push_back({"one", "", [](Scene&) { return true; }});
  world.buildList().push_back({"two", "", [](Scene&) { return true; }});
  SceneManager::LoadScene(0);
  class Loader : public Component {
   public:
    std::string seen;
    void Update() override {
      // The request is made in the middle of a step, while the component making it belongs to the
      // scene to be replaced. Switching at once would remove it during its own Update.
      SceneManager::LoadScene("two");
      seen = SceneManager::GetActiveScene().name;
    }
  };
  auto* l = GameObject::Create("l")->AddComponent<Loader>();
  Frame();
  EXPECT_EQ(SceneManager::GetActiveScene().name, "two");
  (void)l;  // removed with scene one
}

TEST_F(LifecycleTest, AsyncLoadReportsProgressAndWaitsForActivation) {
  world.buildList().push_back({"one", "", [](Scene&) { return true; }});
  world.buildList().push_back({"two", "", [](Scene&) { return true; }});
  SceneManager::LoadScene(0);
  auto op = SceneManager::LoadSceneAsync("two");
  // Keeps the finished load from taking over. Progress then rests at 0.9 and the old scene stays
  // active for as many frames as the test runs.
  op->allowSceneActivation = false;
  Frame();
  Frame();
  EXPECT_FALSE(op->isDone);
  EXPECT_FLOAT_EQ(op->progress, 0.9f);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "one");
  op->allowSceneActivation = true;
  // One frame after permission is given is enough to switch scenes and mark the operation done.
  Frame();
  EXPECT_TRUE(op->isDone);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "two");
}

}  // namespace
}  // namespace zelv
