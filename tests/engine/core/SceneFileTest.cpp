/*
 * Checks how objects are loaded from JSON: from a parsed tree, a scene file, a template and the
 * build list, and how faulty input is refused. Three small components receive the data: Part has a
 * field for each kind of value, Clicker has events, and Finder searches from its Awake. The
 * fixture registers them by name, because the JSON names component types as text, and gives each
 * test its own world. A test writes or builds JSON, then reads the live objects or looks for a
 * piece of the error message. File names recur between tests, so the caches are cleared after each
 * one.
 */
#include "engine/core/SceneFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/platform/Debug.h"

namespace zelv {
namespace {

// The values are 0 and 1, so in the JSON 0 means Razvodnaya, while 9 and -1 lie outside the enum
// and have to be refused.
enum class Kind { Razvodnaya, Shodnaya };
// These texts are what a "kind" field may hold, and the out-of-range error lists them in this
// order, so a new or renamed value changes the message that the error test expects.
ZELV_ENUM_NAMES(Kind, {{"Razvodnaya", Kind::Razvodnaya}, {"Shodnaya", Kind::Shodnaya}})

struct Pose {
  float offset = 0;
  Vector3 at{0, 0, 0};
  // Reflecting the struct lets it be a field of a component or an element of a list, and gives
  // errors a path into it such as "Part.poses[1].offset".
  static void Reflect(TypeBuilder<Pose>& t) { t.Field("offset", &Pose::offset).Field("at", &Pose::at); }
};

// Its defaults differ from what the tests load, so a field that was skipped shows up as a failed
// check.
class Part : public Component {
 public:
  ZELV_COMPONENT(Part)
  float speed = 1;
  int count = 0;
  bool flag = false;
  std::string label;
  Color color;
  Quaternion turn{1, 0, 0, 0};
  // Starts at the second value, so that reading Razvodnaya, which is 0, can't be mistaken for a
  // field left alone or zeroed.
  Kind kind = Kind::Shodnaya;
  Pose pose;
  std::vector<Pose> poses;
  Ref<GameObject> other;
  Ref<Transform> point;
  Ref<Part> peer;
  std::vector<Ref<Part>> peers;
  // Left out of Reflect, so no file can set it; it changes in Awake alone.
  bool awokeWithFields = false;
  // Records whether loaded data was already there at wake time. A Part with its default label, no
  // peers and no peer leaves this false, so true proves that fields or references were filled
  // first.
  void Awake() override { awokeWithFields = (label == "set" || !peers.empty() || peer); }
  // Adds instead of assigning, so a test sees both the starting count and the argument: a count of
  // 4 bumped by 5 gives 9.
  void Bump(int by) { count += by; }
  static void Reflect(TypeBuilder<Part>& t) {
    // The names given here are the keys the JSON must use; "sped" for "speed" is an error, not
    // ignored. Method makes Bump reachable by name from an event's list of calls.
    t.Field("speed", &Part::speed)
        .Field("count", &Part::count)
        .Field("flag", &Part::flag)
        .Field("label", &Part::label)
        .Field("color", &Part::color)
        .Field("turn", &Part::turn)
        .Field("kind", &Part::kind)
        .Field("pose", &Part::pose)
        .Field("poses", &Part::poses)
        .Field("other", &Part::other)
        .Field("point", &Part::point)
        .Field("peer", &Part::peer)
        .Field("peers", &Part::peers)
        .Method("Bump", &Part::Bump);
  }
};

class Clicker : public Component {
 public:
  ZELV_COMPONENT(Clicker)
  Event<> onClick;
  // Carries a value at Invoke, which a listener receives when the file fixes no "argument" for it.
  Event<int> onValue;
  static void Reflect(TypeBuilder<Clicker>& t) { t.Field("onClick", &Clicker::onClick).Field("onValue", &Clicker::onValue); }
};

class Finder : public Component {
 public:
  ZELV_COMPONENT(Finder)
  Clicker* found = nullptr;
  // Searches while the scene is still waking, so the result depends on which objects are active at
  // that moment.
  void Awake() override { found = FindObjectOfType<Clicker>(); }
};

class SceneFileTest : public ::testing::Test {
 protected:
  // The world is a member and so exists before this runs. The templates folder has to be made
  // here, because Write opens files without creating folders and would fail silently.
  void SetUp() override {
    ComponentRegistry::Register<Part>();
    ComponentRegistry::Register<Clicker>();
    ComponentRegistry::Register<Finder>();
    dir = std::filesystem::path(Application::persistentDataPath()) / "scenefile";
    std::filesystem::create_directories(dir / "templates");
    Debug::SetStderrSink(false);
  }
  void TearDown() override {
    // The sink is a static setting that outlives the fixture, so it is switched back on for the
    // tests that follow.
    Debug::SetStderrSink(true);
    // Two tests write different contents to templates/Car.json; a template cached by one must not
    // be handed to the other.
    SceneFile::ClearCaches();
  }
  // Replaces a file of the same name. The temporary stream closes at the end of the statement, so
  // the text is on disk before a loader opens it.
  void Write(const std::string& rel, const std::string& text) {
    std::ofstream(dir / rel) << text;
  }
  std::string Path(const std::string& rel) { return (dir / rel).string(); }
  // Parses the text here and passes on the tree, so the text must be valid JSON; syntax faults are
  // tested through Load instead. "test.json" is just the name put into error messages, and no such
  // file is read.
  bool Build(const std::string& text, std::string* error = nullptr) {
    return SceneFile::Build(Json::parse(text), "test.json", error);
  }
  World world;
  std::filesystem::path dir;
};

// A refers to B and B/C, which come later in the file, so references can't be resolved until the
// objects they name exist.
TEST_F(SceneFileTest, ReadsEveryFieldKindBeforeAnythingWakes) {
  ASSERT_TRUE(Build(R"({"objects": [
    {"name": "A", "tag": "Tram", "layer": 6, "position": [1, 2, 3], "rotation": [0, 90, 0],
     "components": [{"component": "Part", "speed": 2.5, "count": 3, "flag": true, "label": "set",
       "color": [1, 0, 0, 1], "turn": [0, 180, 0], "kind": "Razvodnaya",
       "pose": {"offset": 4, "at": [1, 1, 1]}, "poses": [{"offset": 1}, {"offset": 2}],
       "other": "B/C", "point": "B", "peer": "B/C", "peers": ["B/C", "A"]}]},
    {"name": "B", "active": false, "children": [{"name": "C", "components": [{"component": "Part"}]}]}
  ]})"));
  GameObject* a = GameObject::Find("A");
  ASSERT_NE(a, nullptr);
  auto* p = a->GetComponent<Part>();
  EXPECT_TRUE(p->awokeWithFields);
  EXPECT_EQ(a->tag, "Tram");
  EXPECT_EQ(a->layer, 6);
  EXPECT_FLOAT_EQ(a->transform()->position().y, 2);
  // Rotations are written as three Euler angles in degrees, both for the object and for a
  // Quaternion field such as "turn".
  EXPECT_NEAR(a->transform()->eulerAngles().y, 90, 1e-3);
  EXPECT_FLOAT_EQ(p->speed, 2.5f);
  EXPECT_EQ(p->count, 3);
  EXPECT_TRUE(p->flag);
  EXPECT_EQ(p->color, Color(1, 0, 0, 1));
  EXPECT_NEAR(Quat::EulerAngles(p->turn).y, 180, 1e-3);
  EXPECT_EQ(p->kind, Kind::Razvodnaya);
  EXPECT_FLOAT_EQ(p->pose.offset, 4);
  ASSERT_EQ(p->poses.size(), 2u);
  EXPECT_FLOAT_EQ(p->poses[1].offset, 2);
  // Inactive objects can be referenced.
  GameObject* c = world.activeScene()->Find("B/C");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(p->other.get(), c);
  // The path "B" is turned into what the field holds, here B's Transform, which is the parent of
  // C.
  EXPECT_EQ(p->point.get(), c->transform()->parent());
  // For a component reference the path names the object, and the Part on it is taken.
  EXPECT_EQ(p->peer.get(), c->GetComponent<Part>());
  ASSERT_EQ(p->peers.size(), 2u);
  // The second entry is "A", the object that holds the list, so a reference to its own component
  // works too.
  EXPECT_EQ(p->peers[1].get(), p);
  EXPECT_FALSE(c->activeInHierarchy());
  // C is inactive through its parent B, so its Part is built and can be referenced but has not
  // been woken.
  EXPECT_FALSE(c->GetComponent<Part>()->awoken());
}

struct BadCase {
  const char* name;
  const char* json;
  const char* expect;  // part of the error message
};

TEST_F(SceneFileTest, ErrorsNameFileObjectAndFieldAndLeaveNothing) {
  // The large numbers sit just past a limit. 4294967296 is 2^32 and would become 0, a valid Kind,
  // if it were cut to 32 bits before the check. 3000000000 is above the int maximum of 2147483647,
  // and 1e39 is above the float maximum of about 3.4e38, though both are fine as a double.
  const BadCase cases[] = {
      {"wrong type", R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"component": "Part", "speed": "fast"}]}]}]})",
       "test.json: object \"A/B\", field \"Part.speed\": expected a number"},
      {"unknown field", R"({"objects": [{"name": "A", "components": [{"component": "Part", "sped": 1}]}]})",
       "object \"A\", field \"Part.sped\": unknown field"},
      {"unknown type", R"({"objects": [{"name": "A", "components": [{"component": "Nope"}]}]})",
       "object \"A\": unknown component type \"Nope\""},
      {"unresolved", R"({"objects": [{"name": "A", "components": [{"component": "Part", "peer": "A/Missing"}]}]})",
       "field \"Part.peer\": reference \"A/Missing\" does not resolve"},
      {"wrong kind", R"({"objects": [{"name": "A", "components": [{"component": "Part", "peer": "B"}]}, {"name": "B"}]})",
       "has no component of the field's kind"},
      {"bad enum", R"({"objects": [{"name": "A", "components": [{"component": "Part", "kind": "Krug"}]}]})",
       "unknown value \"Krug\""},
      {"nested", R"({"objects": [{"name": "A", "components": [{"component": "Part", "poses": [{}, {"offset": true}]}]}]})",
       "field \"Part.poses[1].offset\": expected a number"},
      {"unknown key", R"({"objects": [{"name": "A", "positon": [0, 0, 0]}]})", "unknown object key \"positon\""},
      // A number must still be one of the enum's values: code indexes tables by it.
      {"enum number past the end", R"({"objects": [{"name": "A", "components": [{"component": "Part", "kind": 9}]}]})",
       "field \"Part.kind\": 9 is not a value of this field (expected one of Razvodnaya, Shodnaya)"},
      {"negative enum number", R"({"objects": [{"name": "A", "components": [{"component": "Part", "kind": -1}]}]})",
       "-1 is not a value"},
      {"huge enum number", R"({"objects": [{"name": "A", "components": [{"component": "Part", "kind": 4294967296}]}]})",
       "4294967296 is not a value"},
      {"whole number too large", R"({"objects": [{"name": "A", "components": [{"component": "Part", "count": 3000000000}]}]})",
       "field \"Part.count\": 3000000000 is out of range"},
      {"number too large for a float", R"({"objects": [{"name": "A", "components": [{"component": "Part", "speed": 1e39}]}]})",
       "field \"Part.speed\": 1e+39 is out of range"},
      {"position too large for a float", R"({"objects": [{"name": "A", "position": [0, 1e300, 0]}]})",
       "out of range"},
  };
  // All cases share one world, so an object left behind by one of them would also spoil the count
  // of the next.
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_FALSE(Build(c.json, &error));
    // Looks for a fragment, so wording around it may change; the first case pins the whole form of
    // file, object path, field and reason.
    EXPECT_NE(error.find(c.expect), std::string::npos) << error;
    world.RunFrame(0.02f);  // removals take effect at the end of the frame
    EXPECT_EQ(world.objectCount(), 0u);
  }
}

// Paths inside a template start at its root's name, "Car/Bogie", and must lead each copy to its
// own Bogie, not to the template's or the other copy's.
TEST_F(SceneFileTest, TemplateCopiesRemapReferencesToTheirOwnObjects) {
  Write("templates/Car.json", R"({"root": {"name": "Car", "components": [{"component": "Part", "peer": "Car/Bogie", "other": "Car"}],
    "children": [{"name": "Bogie", "components": [{"component": "Part", "label": "bogie"}]}]}})");
  TemplateRef t = SceneFile::LoadTemplate(Path("templates/Car.json"));
  ASSERT_TRUE(t.valid());
  GameObject* parent = GameObject::Create("Switcher");
  GameObject* a = Instantiate(t, parent->transform());
  GameObject* b = Instantiate(t, Vector3(5, 0, 0), Quat::identity(), parent->transform());
  ASSERT_TRUE(a && b);
  // Both copies start out as "Car" under the same parent. The references are already resolved to
  // objects by now, so the new name doesn't disturb pb->other, checked below.
  b->name = "Car (1)";
  auto* pa = a->GetComponent<Part>();
  auto* pb = b->GetComponent<Part>();
  EXPECT_EQ(pa->peer.get(), a->transform()->Find("Bogie")->gameObject()->GetComponent<Part>());
  EXPECT_EQ(pb->peer.get(), b->transform()->Find("Bogie")->gameObject()->GetComponent<Part>());
  EXPECT_EQ(pb->other.get(), b);
  // The parent stands at the origin, so the world position equals the one passed in.
  EXPECT_FLOAT_EQ(b->transform()->position().x, 5);
  EXPECT_EQ(b->transform()->parent(), parent->transform());
}

// In "set", the text before the colon is a path below the instance's root and the text after it is
// the component: ":Part" is the root's own Part, "Cab:Part" the one on its child.
TEST_F(SceneFileTest, SceneFileInstancesWithOverridesAndEvents) {
  Write("templates/Car.json", R"({"root": {"name": "Car", "components": [{"component": "Part", "label": "template"}],
    "children": [{"name": "Cab", "components": [{"component": "Part"}]}]}})");
  Write("scene.json", R"({"objects": [
    {"name": "Track"},
    {"name": "Fleet", "children": [
      {"template": ")" + Path("templates/Car.json") + R"(", "name": "Car7", "position": [0, 0, 9],
       "set": {":Part": {"label": "set", "other": "Track"}, "Cab:Part": {"count": 4}}}]},
    {"name": "Button", "components": [{"component": "Clicker",
       "onClick": [{"target": "Fleet/Car7", "component": "Part", "method": "Bump", "argument": 2}],
       "onValue": [{"target": "Fleet/Car7/Cab", "method": "Bump"}]}]}
  ]})");
  ASSERT_TRUE(SceneFile::Load(Path("scene.json")));
  GameObject* car = world.activeScene()->Find("Fleet/Car7");
  ASSERT_NE(car, nullptr);
  auto* p = car->GetComponent<Part>();
  EXPECT_EQ(p->label, "set");
  // "Track" is outside the template, so a reference in an override is looked up in the scene.
  EXPECT_EQ(p->other.get(), GameObject::Find("Track"));
  // The template's own label, "template", would not satisfy Awake, so this shows that the
  // overrides were applied before waking.
  EXPECT_TRUE(p->awokeWithFields);
  auto* cab = car->transform()->Find("Cab")->gameObject()->GetComponent<Part>();
  EXPECT_EQ(cab->count, 4);
  EXPECT_FLOAT_EQ(car->transform()->position().z, 9);
  auto* clicker = GameObject::Find("Button")->GetComponent<Clicker>();
  // The fixed argument 2 takes the root's count from 0 to 2.
  clicker->onClick.Invoke();
  clicker->onValue.Invoke(5);  // no fixed argument: the event's value goes through
  EXPECT_EQ(p->count, 2);
  // The override set 4 and the event added 5. This listener names no component, so the method name
  // alone led to the Part on Cab.
  EXPECT_EQ(cab->count, 9);
}

// Early comes first and its Finder looks for a Clicker that exists only on Late; waking objects
// one by one as they are built would leave it with null.
TEST_F(SceneFileTest, EveryObjectOfAFileIsActiveWhenTheFirstWakes) {
  ASSERT_TRUE(Build(R"({"objects": [
    {"name": "Early", "components": [{"component": "Finder"}]},
    {"name": "Late", "components": [{"component": "Clicker"}]}
  ]})"));
  EXPECT_EQ(GameObject::Find("Early")->GetComponent<Finder>()->found, GameObject::Find("Late")->GetComponent<Clicker>());
}

TEST_F(SceneFileTest, EnumNumbersInRangeAreTheirValues) {
  ASSERT_TRUE(Build(R"({"objects": [{"name": "A", "components": [{"component": "Part", "kind": 0}]}]})"));
  EXPECT_EQ(GameObject::Find("A")->GetComponent<Part>()->kind, Kind::Razvodnaya);
}

// Values nested deeper than any content needs are refused while the file is
// parsed: printing or copying them later would overflow the stack.
TEST_F(SceneFileTest, DeeplyNestedValuesAreRefusedWithFileAndField) {
  const int levels = 100000;
  const std::string deep = std::string(levels, '[') + std::string(levels, ']');
  // The same deep value is put into a scene, a template and a build list, since each has its own
  // loading call and all must refuse it.
  Write("deep-scene.json", R"({"objects": [{"name": "A", "components": [{"component": "MeshRenderer", "mesh": )" +
                               deep + "}]}]}");
  Write("templates/Deep.json", R"({"root": {"name": "Deep", "components": [{"component": "Part", "poses": )" + deep +
                                   "}]}}");
  Write("deep-list.json", R"({"scenes": )" + deep + "}");
  std::string error;
  EXPECT_FALSE(SceneFile::Load(Path("deep-scene.json"), &error));
  EXPECT_NE(error.find("deep-scene.json"), std::string::npos) << error;
  EXPECT_NE(error.find("objects[0].components[0].mesh"), std::string::npos) << error;
  EXPECT_NE(error.find("nested deeper than " + std::to_string(SceneFile::kMaxJsonDepth)), std::string::npos) << error;
  // Emptied so that a message from the previous load can't satisfy the next check.
  error.clear();
  EXPECT_FALSE(SceneFile::LoadTemplate(Path("templates/Deep.json"), &error).valid());
  EXPECT_NE(error.find("root.components[0].poses"), std::string::npos) << error;
  error.clear();
  EXPECT_FALSE(SceneFile::LoadBuildList(Path("deep-list.json"), &error));
  EXPECT_NE(error.find("deep-list.json"), std::string::npos) << error;
  // A list whose scenes are not objects is refused without copying it.
  Write("wide-list.json", R"({"scenes": [[1], [2]]})");
  EXPECT_FALSE(SceneFile::LoadBuildList(Path("wide-list.json"), &error));
  EXPECT_NE(error.find("each scene needs"), std::string::npos) << error;
  // A number beyond any double is a fault of the file too, not an escaped exception.
  Write("huge-number.json", R"({"objects": [], "comment": [1e400]})");
  EXPECT_FALSE(SceneFile::Load(Path("huge-number.json"), &error));
  EXPECT_NE(error.find("huge-number.json: not valid JSON"), std::string::npos) << error;
  // Depth at the cap is content like any other.
  const int fits = SceneFile::kMaxJsonDepth - 5;
  // The brackets go into a top-level "comment" key, which loads with any shape of value, so depth
  // is all that is tested.
  Write("fits.json", R"({"objects": [{"name": "A", "components": [{"component": "Part", "label": "x"}]}], "comment": )" +
                         std::string(fits, '[') + std::string(fits, ']') + "}");
  EXPECT_TRUE(SceneFile::Load(Path("fits.json"), &error)) << error;
  // Brackets inside texts and comments are no nesting; a quote escaped before them
  // does not end the text (nor does a backslash that escapes itself).
  const std::string many(400, '[');
  // The 400 brackets are never closed, so counting them as nesting would refuse the file. The
  // third case is the reverse: its text is a single escaped backslash, the quote after it does end
  // the text, and the 300 lists that follow are real and too deep. Taking that quote for an
  // escaped one would hide them.
  const struct {
    std::string comment;
    bool loads;
  } texts[] = {
      {"\"" + many + "\"", true},
      {"\"a \\\" " + many + "\"", true},
      {"[\"\\\\\", " + std::string(300, '[') + std::string(300, ']') + "]", false},
      {"/* " + many + " */ 1", true},
      {"// " + many + "\n 1", true},
  };
  for (const auto& t : texts) {
    SCOPED_TRACE(t.comment.substr(0, 24));
    Write("texts.json", R"({"objects": [], "comment": )" + t.comment + "}");
    error.clear();
    EXPECT_EQ(SceneFile::Load(Path("texts.json"), &error), t.loads) << error;
    if (!t.loads) {
      EXPECT_NE(error.find("nested deeper than"), std::string::npos) << error;
    }
  }
}

TEST_F(SceneFileTest, SceneFromTheBuildListLoadsByName) {
  Write("scene.json", R"({"objects": [{"name": "Only"}]})");
  SceneManager::AddToBuildList({"Map", Path("scene.json"), nullptr});
  // The object is looked up right after this without running a frame, so the load must be complete
  // when the call returns.
  SceneManager::LoadScene("Map");
  EXPECT_FALSE(SceneManager::lastLoadFailed());
  EXPECT_NE(GameObject::Find("Only"), nullptr);
  // The text stops in the middle of an object; LoadScene reports that through lastLoadFailed.
  Write("broken.json", R"({"objects": [ {"name": )");
  SceneManager::AddToBuildList({"Broken", Path("broken.json"), nullptr});
  SceneManager::LoadScene("Broken");
  EXPECT_TRUE(SceneManager::lastLoadFailed());
}

}  // namespace
}  // namespace zelv
