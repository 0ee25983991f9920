/*
 * Turns JSON scene and template files into live objects in three passes. Builder::Create makes the
 * objects with their tops inactive and records which JSON belongs to which component, ReadFields
 * fills the fields once every object exists so that references can point forward, and Activate
 * wakes the tops together. The records hold raw pointers into the parsed documents and the
 * Namespaces, so both must outlive ReadFields. A SceneLoadError in the first two passes ends in
 * Discard, the log and the caller's error text. Parsed templates are shared through a cache until
 * ClearCaches.
 */
#include "engine/core/SceneFile.h"

#include <algorithm>
#include <functional>
#include <map>
#include <sstream>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/platform/ContentFile.h"
#include "engine/platform/Debug.h"

namespace zelv {

void ClearAssetCache();

namespace {

// The key is the path text as given, so two spellings of one file are parsed and kept apart. The
// cache also keeps alive the template documents that Builder's records point into.
std::map<std::string, std::shared_ptr<const Json>>& TemplateCache() {
  static std::map<std::string, std::shared_ptr<const Json>> cache;
  return cache;
}

std::shared_ptr<const Json> ReadJsonFile(const std::string& path, std::string* error) {
  std::string text, why;
  if (!ContentFile::ReadAll(path, text, &why)) {
    if (error) *error = path + ": cannot open the file (" + why + ")";
    return nullptr;
  }
  return SceneFile::ParseJson(text, path, error);
}

// Whether a parsed value nests arrays and objects more than `limit` levels deep;
// looks no deeper than that.
bool DeeperThan(const Json& v, int limit) {
  // Plain values add no level: with a limit of 1, [1] passes, while [[1]] is too deep because its
  // inner array is reached with limit 0.
  if (!v.is_structured()) return false;
  if (limit <= 0) return true;
  for (const Json& child : v) {
    if (child.is_structured() && DeeperThan(child, limit - 1)) return true;
  }
  return false;
}

// Follows the parser through the document, so a value nested too deeply can be
// named by its place ("objects[0].components[2].mesh").
class DepthGuard {
 public:
  struct TooDeep {
    std::string where;
  };

  bool operator()(int depth, Json::parse_event_t event, Json& parsed) {
    switch (event) {
      case Json::parse_event_t::object_start:
      case Json::parse_event_t::array_start:
        // depth counts the arrays and objects already open, so the one starting here is level
        // depth + 1. The check comes before the push, so Where gives the place of this value in
        // its parents.
        if (depth + 1 > SceneFile::kMaxJsonDepth) throw TooDeep{Where()};
        frames_.push_back({event == Json::parse_event_t::array_start, 0, {}});
        break;
      case Json::parse_event_t::key:
        if (!frames_.empty() && parsed.is_string()) frames_.back().key = parsed.get<std::string>();
        break;
      case Json::parse_event_t::object_end:
      case Json::parse_event_t::array_end:
        if (!frames_.empty()) frames_.pop_back();
        Next();
        break;
      case Json::parse_event_t::value:
        Next();
        break;
    }
    return true;
  }

 private:
  struct Frame {
    bool array;
    size_t index;
    std::string key;
  };
  // Moves on after an element ends, nested arrays and objects included, so index names the element
  // being read; objects are placed by key and need no count.
  void Next() {
    if (!frames_.empty() && frames_.back().array) ++frames_.back().index;
  }
  std::string Where() const {
    std::string w;
    // The outer levels are what a reader needs; the run of brackets below adds nothing.
    const size_t shown = std::min<size_t>(frames_.size(), 16);
    // Frames with key "objects", index 2 and key "mesh" give "objects[2].mesh"; a key that comes
    // first gets no dot.
    for (size_t i = 0; i < shown; ++i) {
      const Frame& f = frames_[i];
      if (f.array) {
        w += "[" + std::to_string(f.index) + "]";
      } else {
        w += (w.empty() ? "" : ".") + f.key;
      }
    }
    if (shown < frames_.size()) w += "...";
    return w;
  }
  std::vector<Frame> frames_;
};

// Resolution of object paths: the top-level objects of one file (or one template copy).
struct Namespace {
  // The name is kept apart from the object: a template's own paths use the name in its file, even
  // after the copy has been renamed.
  std::vector<std::pair<std::string, GameObject*>> roots;
  GameObject* Resolve(const std::string& path) const {
    size_t slash = path.find('/');
    std::string top = path.substr(0, slash);
    for (auto& [name, g] : roots) {
      if (name != top) continue;
      if (slash == std::string::npos) return g;
      if (Transform* t = g->transform()->Find(path.substr(slash + 1))) return t->gameObject();
    }
    return nullptr;
  }
};

// Ties a created component to the JSON its fields are read from later. ns belongs to the file that
// JSON is written in, so a path inside a template stays within its own copy.
struct ComponentRecord {
  Component* component;
  const ComponentType* type;
  const Json* json;
  std::string objectPath;
  std::string file;
  const Namespace* ns;
};

struct OverrideRecord {
  GameObject* instance;
  const Json* set;
  std::string objectPath;
  std::string file;
  const Namespace* ns;  // of the file the overrides are written in
};

class Builder {
 public:
  // Held by pointer, so the addresses stored in the records stay good while this list grows.
  std::vector<std::unique_ptr<Namespace>> namespaces;
  std::vector<ComponentRecord> components;
  // An inner copy's overrides are recorded before those of the file around it, so when both set
  // one field the outer file is read last and wins.
  std::vector<OverrideRecord> overrides;
  std::vector<std::pair<GameObject*, bool>> tops;  // created top objects and their wanted active flag
  int depth = 0;

  // Creates an object (and everything below it) without reading component fields.
  GameObject* Create(const Json& obj, Transform* parent, Namespace& ns, bool top, const std::string& parentPath,
                     const std::string& file) {
    ReadContext ctx;
    ctx.file = file;
    if (!obj.is_object()) {
      ctx.objectPath = parentPath;
      ctx.Fail("expected an object, got " + JsonTypeName(obj));
    }
    // Each nested call counts, for children as well as templates. A template that contains itself
    // would otherwise recurse without end.
    if (++depth > 64) ctx.Fail("templates nest too deeply (a template that contains itself?)");
    GameObject* g = nullptr;
    std::string name;
    if (obj.contains("name")) {
      if (!obj["name"].is_string()) ctx.Fail("\"name\" must be a text");
      name = obj["name"].get<std::string>();
    }
    std::string path;
    if (obj.contains("template")) {
      std::string err;
      if (!obj["template"].is_string()) ctx.Fail("\"template\" must be a path");
      TemplateRef t = SceneFile::LoadTemplate(obj["template"].get<std::string>(), &err);
      if (!t.valid()) ctx.Fail(err);
      auto tns = std::make_unique<Namespace>();
      const Json& root = (*t.data)["root"];
      // The copy counts as a top even below a parent, so it stays inactive until Activate. Its
      // objects get a Namespace of their own, since their paths are written against the template.
      g = Create(root, parent, *tns, true, parentPath, t.path);
      tns->roots.push_back({root.value("name", std::string("GameObject")), g});
      namespaces.push_back(std::move(tns));
      if (!name.empty()) g->name = name;
      path = parentPath.empty() ? g->name : parentPath + "/" + g->name;
      ctx.objectPath = path;
      ApplyObjectKeys(obj, g, ctx, /*instance=*/true);
      // The copy's top object is one of the created tops: it wakes with the rest.
      if (obj.contains("active")) tops.back().second = ReadBool(obj["active"], ctx, "active");
      if (obj.contains("set")) {
        if (!obj["set"].is_object()) ctx.Fail("\"set\" must map \"Path:Type\" to fields");
        overrides.push_back({g, &obj["set"], path, file, &ns});
      }
    } else {
      if (name.empty()) name = "GameObject";
      path = parentPath.empty() ? name : parentPath + "/" + name;
      ctx.objectPath = path;
      std::unique_ptr<Transform> transform;
      const ComponentType* transformType = nullptr;
      if (obj.contains("transform")) {
        const Json& tj = obj["transform"];
        if (!tj.is_object() || !tj.contains("component") || !tj["component"].is_string())
          ctx.Fail("\"transform\" needs a \"component\" kind");
        transformType = ComponentRegistry::Find(tj["component"].get<std::string>());
        if (!transformType || !transformType->createTransform)
          ctx.Fail("unknown transform type \"" + tj["component"].get<std::string>() + "\"");
        transform = transformType->createTransform();
      } else {
        transform = std::make_unique<Transform>();
      }
      g = GameObject::CreateWithTransform(name, parent, std::move(transform));
      if (top) {
        // Nothing wakes until every field of the file is read.
        tops.push_back({g, true});
        g->SetActive(false);
      }
      // A special transform is recorded ahead of the object's components, so its fields are read
      // before theirs, and after position, rotation and scale have been set.
      if (transformType) components.push_back({g->transform(), transformType, &obj["transform"], path, file, &ns});
      ApplyObjectKeys(obj, g, ctx, false);
      if (top) {
        tops.back().second = obj.contains("active") ? ReadBool(obj["active"], ctx, "active") : true;
      } else if (obj.contains("active")) {
        // The top above is inactive, so a child can take its flag at once without waking.
        g->SetActive(ReadBool(obj["active"], ctx, "active"));
      }
    }
    // Runs for template copies too: components and children listed beside "template" are added to
    // what the copy already has.
    if (obj.contains("components")) {
      const Json& list = obj["components"];
      if (!list.is_array()) ctx.Fail("\"components\" must be a list");
      for (const Json& cj : list) {
        if (!cj.is_object() || !cj.contains("component") || !cj["component"].is_string())
          ctx.Fail("each component needs its kind: {\"component\": \"Name\", ...}");
        const ComponentType* ct = ComponentRegistry::Find(cj["component"].get<std::string>());
        if (!ct || !ct->create) ctx.Fail("unknown component type \"" + cj["component"].get<std::string>() + "\"");
        Component* c = g->AddComponent(ct->create(), ct->steps);
        if (cj.contains("enabled")) {
          ReadContext cc = ctx;
          cc.fieldStack.push_back(ct->name + ".enabled");
          c->SetEnabled(ReadBool(cj["enabled"], cc, "enabled"));
        }
        components.push_back({c, ct, &cj, path, file, &ns});
      }
    }
    if (obj.contains("children")) {
      const Json& list = obj["children"];
      if (!list.is_array()) ctx.Fail("\"children\" must be a list");
      // Children are written in this file, so they share ns even when their parent is a template
      // copy.
      for (const Json& child : list) Create(child, g->transform(), ns, false, path, file);
    }
    depth--;
    return g;
  }

  static bool ReadBool(const Json& v, ReadContext& ctx, const char* key) {
    if (!v.is_boolean()) ctx.Fail(std::string("\"") + key + "\" must be true or false");
    return v.get<bool>();
  }

  static void ApplyObjectKeys(const Json& obj, GameObject* g, ReadContext& ctx, bool instance) {
    // A key Create learns to read must be listed here as well, or the file is refused as having an
    // unknown key.
    static const char* known[] = {"name", "tag", "layer", "active", "position", "rotation", "scale",
                                  "transform", "components", "children", "template", "set"};
    for (auto it = obj.begin(); it != obj.end(); ++it) {
      bool ok = false;
      for (const char* k : known) ok = ok || it.key() == k;
      if (!ok) ctx.Fail("unknown object key \"" + it.key() + "\"");
    }
    if (instance && obj.contains("transform")) ctx.Fail("a template copy cannot change its transform kind");
    if (obj.contains("tag")) {
      if (!obj["tag"].is_string()) ctx.Fail("\"tag\" must be a text");
      g->tag = obj["tag"].get<std::string>();
    }
    if (obj.contains("layer")) {
      const Json& l = obj["layer"];
      if (!l.is_number_integer() || l.get<int>() < 0 || l.get<int>() > 31) ctx.Fail("\"layer\" must be 0 to 31");
      g->layer = l.get<int>();
    }
    Transform* t = g->transform();
    // Absent keys change nothing, so a template copy keeps the template's position, rotation or
    // scale.
    if (obj.contains("position")) {
      Vector3 p;
      ReadFloats(obj["position"], &p.x, 3, ctx, "a position [x, y, z]");
      t->SetLocalPosition(p);
    }
    if (obj.contains("rotation")) {
      Quaternion q;
      ReadContext::FieldScope scope(ctx, "rotation");
      FieldCodec<Quaternion>::Read(obj["rotation"], q, ctx);
      t->SetLocalRotation(q);
    }
    if (obj.contains("scale")) {
      Vector3 s;
      ReadFloats(obj["scale"], &s.x, 3, ctx, "a scale [x, y, z]");
      t->SetLocalScale(s);
    }
  }

  // Runs after Create has finished for every object, so a reference may name an object that comes
  // later in the file. Component fields go first and overrides second, so an override replaces the
  // template's value.
  void ReadFields() {
    for (const ComponentRecord& r : components) {
      ReadContext ctx;
      ctx.file = r.file;
      ctx.objectPath = r.objectPath;
      const Namespace* ns = r.ns;
      ctx.resolve = [ns](const std::string& p) { return ns->Resolve(p); };
      for (auto it = r.json->begin(); it != r.json->end(); ++it) {
        if (it.key() == "component" || it.key() == "enabled") continue;
        ReadContext::FieldScope scope(ctx, r.type->name + "." + it.key());
        const FieldInfo* f = r.type->info->FindField(it.key());
        if (!f) ctx.Fail("unknown field");
        f->read(r.component, it.value(), ctx);
      }
    }
    for (const OverrideRecord& o : overrides) {
      ReadContext ctx;
      ctx.file = o.file;
      const Namespace* ns = o.ns;
      ctx.resolve = [ns](const std::string& p) { return ns->Resolve(p); };
      for (auto it = o.set->begin(); it != o.set->end(); ++it) {
        const std::string& key = it.key();
        auto colon = key.rfind(':');
        // Set again for each key, because an earlier one may have extended it with its sub path.
        ctx.objectPath = o.objectPath;
        if (colon == std::string::npos) ctx.Fail("override \"" + key + "\" must be \"Path:Type\" (\":Type\" for the copy's top)");
        // "Body/Lamp:Light" gives sub "Body/Lamp" and typeName "Light"; ":Light" gives an empty
        // sub, which means the copy's top. The path leaves out the top's own name.
        std::string sub = key.substr(0, colon), typeName = key.substr(colon + 1);
        GameObject* target = o.instance;
        if (!sub.empty()) {
          Transform* t = o.instance->transform()->Find(sub);
          if (!t) ctx.Fail("override target \"" + sub + "\" does not exist in the copy");
          target = t->gameObject();
          ctx.objectPath = o.objectPath + "/" + sub;
        }
        const ComponentType* ct = ComponentRegistry::Find(typeName);
        if (!ct) ctx.Fail("unknown component type \"" + typeName + "\"");
        Component* c = nullptr;
        if (ct->createTransform) {
          c = target->transform();
        } else {
          for (auto& comp : target->components()) {
            if (typeName == comp->TypeName()) {
              c = comp.get();
              break;
            }
          }
        }
        if (!c) ctx.Fail("the object has no " + typeName);
        if (!it.value().is_object()) ctx.Fail("override \"" + key + "\" must hold fields");
        for (auto f = it.value().begin(); f != it.value().end(); ++f) {
          ReadContext::FieldScope scope(ctx, typeName + "." + f.key());
          if (f.key() == "enabled") {
            c->SetEnabled(ReadBool(f.value(), ctx, "enabled"));
            continue;
          }
          const FieldInfo* fi = ct->info->FindField(f.key());
          if (!fi) ctx.Fail("unknown field");
          fi->read(c, f.value(), ctx);
        }
      }
    }
  }

  // Every top (outer objects and inner template copies) takes its flag before anything
  // wakes; then components wake in hierarchy order.
  void Activate() { GameObject::SetActiveTogether(tops); }

  // Goes backwards because an inner copy is recorded after the outer top it hangs under: it is
  // destroyed first, so no entry is used after its parent is gone.
  void Discard() {
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) Object::DestroyImmediate(it->first);
    tops.clear();
  }
};

}  // namespace

std::shared_ptr<Json> SceneFile::ParseJson(std::string_view text, const std::string& fileName, std::string* error) {
  // Content is far shallower than the limit: it is parsed without following the
  // parser's every step (neither the parser nor a value's destructor needs stack for
  // depth), and only a text that is too deep or faulty is parsed again with the
  // guard, which names the place of a value too deep before any later fault.
  try {
    // The last two arguments make faults throw and let the text hold comments.
    auto parsed = std::make_shared<Json>(Json::parse(text, nullptr, true, true));
    if (!DeeperThan(*parsed, kMaxJsonDepth)) return parsed;
  } catch (const Json::exception&) {
  }
  // The first pass's exception is not kept: the same fault is met again here, unless a value
  // nested too deeply comes before it.
  try {
    DepthGuard guard;
    return std::make_shared<Json>(Json::parse(text, std::ref(guard), true, true));
  } catch (const Json::exception& e) {
    // Syntax faults, and numbers no double holds (1e400), which the parser reports
    // as a range failure rather than a syntax fault.
    if (error) *error = fileName + ": not valid JSON: " + e.what();
  } catch (const DepthGuard::TooDeep& e) {
    if (error) {
      *error = fileName + ": the value at \"" + e.where + "\" is nested deeper than " + std::to_string(kMaxJsonDepth) +
               " levels";
    }
  }
  return nullptr;
}

// The current build list is replaced only when the whole file is accepted; a fault in one entry
// leaves it as it was.
bool SceneFile::LoadBuildList(const std::string& path, std::string* error) {
  std::string err;
  auto doc = ReadJsonFile(path, &err);
  std::vector<SceneEntry> entries;
  if (doc) {
    // Gives list something to refer to when "scenes" is missing or not an array; the loop then
    // runs zero times.
    static const Json none = Json::array();
    const Json* found = doc->is_object() && doc->contains("scenes") ? &(*doc)["scenes"] : nullptr;
    if (!found || !found->is_array()) err = path + ": a build list holds {\"scenes\": [...]}";
    const Json& list = found && found->is_array() ? *found : none;
    for (const Json& e : list) {
      if (!e.is_object() || !e.contains("name") || !e.contains("file") || !e["name"].is_string() ||
          !e["file"].is_string()) {
        err = path + ": each scene needs a \"name\" and a \"file\"";
        break;
      }
      entries.push_back({e["name"].get<std::string>(), e["file"].get<std::string>(), nullptr});
    }
  }
  if (!err.empty()) {
    Debug::LogError(err);
    if (error) *error = err;
    return false;
  }
  SceneManager::SetBuildList(std::move(entries));
  return true;
}

bool SceneFile::Load(const std::string& path, std::string* error) {
  std::string err;
  auto doc = ReadJsonFile(path, &err);
  if (!doc) {
    Debug::LogError(err);
    if (error) *error = err;
    return false;
  }
  // Build logs its own failures. doc is held here until it returns, which keeps the JSON under
  // Builder's records alive.
  return Build(*doc, path, error);
}

bool SceneFile::Build(const Json& document, const std::string& fileName, std::string* error) {
  Builder b;
  try {
    ReadContext ctx;
    ctx.file = fileName;
    if (!document.is_object() || !document.contains("objects") || !document["objects"].is_array())
      ctx.Fail("a scene file holds {\"objects\": [...]}");
    // "name" and "comment" are allowed but not read here. Other keys are refused, so a misspelt
    // one does not pass silently.
    for (auto it = document.begin(); it != document.end(); ++it) {
      if (it.key() != "objects" && it.key() != "name" && it.key() != "comment")
        ctx.Fail("unknown key \"" + it.key() + "\"");
    }
    auto ns = std::make_unique<Namespace>();
    Namespace& scene = *ns;
    b.namespaces.push_back(std::move(ns));
    for (const Json& obj : document["objects"]) {
      GameObject* g = b.Create(obj, nullptr, scene, true, "", fileName);
      // Uses the object's final name: for a template copy renamed in the scene, the scene's paths
      // go by the new name.
      scene.roots.push_back({g->name, g});
    }
    b.ReadFields();
  } catch (const SceneLoadError& e) {
    b.Discard();
    Debug::LogError(e.what());
    if (error) *error = e.what();
    return false;
  }
  b.Activate();
  return true;
}

// On failure the result keeps path but has no data, and nothing is logged here; the caller reports
// error.
TemplateRef SceneFile::LoadTemplate(const std::string& path, std::string* error) {
  TemplateRef t;
  t.path = path;
  auto& cache = TemplateCache();
  if (auto it = cache.find(path); it != cache.end()) {
    t.data = it->second;
    return t;
  }
  std::string err;
  auto doc = ReadJsonFile(path, &err);
  if (doc && (!doc->is_object() || !doc->contains("root") || !(*doc)["root"].is_object())) {
    err = path + ": a template file holds {\"root\": {...}}";
    doc.reset();
  }
  if (!doc) {
    if (error) *error = err;
    return t;
  }
  // Failures are not stored, so a later call tries the file again.
  cache[path] = doc;
  t.data = doc;
  return t;
}

// Returns null on failure, after logging. The pose is used only when position and rotation are
// both given, and it replaces the one from the template.
GameObject* SceneFile::Instantiate(const TemplateRef& t, Transform* parent, std::string* error, const Vector3* position,
                                   const Quaternion* rotation) {
  if (!t.valid()) {
    std::string msg = "Instantiate: the template \"" + t.path + "\" is not loaded";
    Debug::LogError(msg);
    if (error) *error = msg;
    return nullptr;
  }
  Builder b;
  GameObject* g = nullptr;
  try {
    auto ns = std::make_unique<Namespace>();
    const Json& root = (*t.data)["root"];
    g = b.Create(root, parent, *ns, true, parent ? parent->HierarchyPath() : "", t.path);
    ns->roots.push_back({root.value("name", std::string("GameObject")), g});
    // The records made by Create point at this Namespace, so it is kept with b through ReadFields;
    // the move does not change its address.
    b.namespaces.push_back(std::move(ns));
    b.ReadFields();
  } catch (const SceneLoadError& e) {
    b.Discard();
    Debug::LogError(e.what());
    if (error) *error = e.what();
    return nullptr;
  }
  // The pose is set before anything wakes.
  if (position && rotation) g->transform()->SetPositionAndRotation(*position, *rotation);
  b.Activate();
  return g;
}

// A TemplateRef already held shares ownership of its document and can still be instantiated; a
// later LoadTemplate reads the file again.
void SceneFile::ClearCaches() {
  TemplateCache().clear();
  ClearAssetCache();
}

// Empty when nothing is loaded; a root without a name gives "GameObject", the same default Create
// uses.
std::string TemplateRef::rootName() const {
  if (!data) return {};
  return (*data)["root"].value("name", std::string("GameObject"));
}

// The template is parsed but not built, so a template may name itself in a field without looping.
// A missing or faulty file fails the scene being read, not a later Instantiate.
void FieldCodec<TemplateRef>::Read(const Json& v, TemplateRef& out, ReadContext& ctx) {
  if (v.is_null()) {
    out = TemplateRef{};
    return;
  }
  if (!v.is_string()) ctx.Fail("expected a template path, got " + JsonTypeName(v));
  std::string err;
  out = SceneFile::LoadTemplate(v.get<std::string>(), &err);
  if (!out.valid()) ctx.Fail(err);
}

// Failures reach the log and give null, as no error text is asked for.
GameObject* Instantiate(const TemplateRef& t, Transform* parent) { return SceneFile::Instantiate(t, parent); }

GameObject* Instantiate(const TemplateRef& t, const Vector3& position, const Quaternion& rotation, Transform* parent) {
  return SceneFile::Instantiate(t, parent, nullptr, &position, &rotation);
}

}  // namespace zelv
