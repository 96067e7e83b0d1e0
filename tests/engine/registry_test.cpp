// The registry's rows reach the right member: fields of each kind read and written through their
// type's table, a base class's fields on a derived type, and a component whose Component part
// is not at the start of the object.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Runtime.h"
#include "engine/register_engine_types.h"

using namespace engine;

namespace {

struct Plain : Component {
  int count = 0;
  float speed = 0;
  std::string label;
  bool on = false;
  std::vector<int> steps;
  ObjectRef target;
  std::vector<std::string> calls;
  void Reset() { calls.push_back("Reset"); }
  void Take(int n) { calls.push_back("Take " + std::to_string(n)); }
  void Scale(float f) { calls.push_back("Scale " + std::to_string(f)); }
  void Show(bool b) { calls.push_back(b ? "Show true" : "Show false"); }
  void Say(const std::string& s) { calls.push_back("Say " + s); }
};

struct Derived : Plain {
  int extra = 0;
};

// A polymorphic first base takes the start of the object, so the Component part sits after it
// and a member's place in the object differs from its place from the Component part.
struct Header {
  virtual ~Header() = default;
  double stamp = 1;
};
struct Mixed : Header, Component {
  int count = 0;
  std::string label;
};

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    register_engine_types(rt.registry);
    rt.registry.type<Plain>("Plain")
        .field("count", &Plain::count)
        .field("speed", &Plain::speed)
        .field("label", &Plain::label)
        .field("on", &Plain::on)
        .field("steps", &Plain::steps)
        .field("target", &Plain::target)
        .op("Reset", &Plain::Reset)
        .op("Take", &Plain::Take)
        .op("Scale", &Plain::Scale)
        .op("Show", &Plain::Show)
        .op("Say", &Plain::Say);
    rt.registry.type<Derived>("Derived").base<Plain>().field("extra", &Derived::extra);
    rt.registry.type<Mixed>("Mixed").field("count", &Mixed::count).field("label", &Mixed::label);
  }
  World& w() { return *rt.world; }
  Runtime rt{SIR_TEST_DIR "/engine/data"};
};

struct NoContext : LoadContext {
  explicit NoContext(World& w) : w_(w) {}
  World& world() override { return w_; }
  Object* object(std::string_view path) override {
    Object* o = w_.find(path);
    if (!o) throw FieldError("no object " + std::string(path));
    return o;
  }
  const Sprite* sprite(std::string_view) override { throw FieldError("no sprites"); }
  const AudioClip* clip(std::string_view) override { throw FieldError("no clips"); }
  const AnimatorController* controller(std::string_view) override { throw FieldError("no controllers"); }
  const SceneTemplate* sceneTemplate(std::string_view) override { throw FieldError("no templates"); }
  World& w_;
};

TEST_F(RegistryTest, FieldsReadAndWriteTheirOwnMember) {
  w().createObject("Other");
  struct Case {
    const char* type;
    const char* field;
    nlohmann::json value;
    int size;  // -1 for scalars
  };
  const Case cases[] = {
      {"Plain", "count", 7, -1},
      {"Plain", "speed", 2.5, -1},
      {"Plain", "label", "hello", -1},
      {"Plain", "on", true, -1},
      {"Plain", "steps", {3, 1, 4}, 3},
      {"Plain", "target", "Other", -1},
      {"Derived", "count", 9, -1},  // from the base's table
      {"Derived", "label", "inherited", -1},
      {"Derived", "extra", 11, -1},
      {"Mixed", "count", 5, -1},
      {"Mixed", "label", "after a header", -1},
  };
  NoContext ctx(w());
  std::map<std::string, Component*> made;  // one component per type holds all its fields
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + "." + c.field);
    const TypeInfo& type = *rt.registry.find(c.type);
    Component*& comp = made[c.type];
    if (!comp) comp = w().createObject(c.type)->add(type);
    ASSERT_NE(type.field(c.field), nullptr);
    const FieldInfo& f = *type.field(c.field);
    f.set(*comp, c.value, ctx);
    EXPECT_EQ(f.get(*comp), c.value);
    EXPECT_EQ(f.size(*comp), c.size);
    EXPECT_EQ(f.objectAt(*comp, -1), std::string(c.field) == "target" ? w().find("Other") : nullptr);
  }
  // The members themselves hold the values, and nothing around them moved.
  auto* mixed = w().find("Mixed")->get<Mixed>();
  ASSERT_NE(static_cast<void*>(static_cast<Component*>(mixed)), static_cast<void*>(mixed));
  EXPECT_EQ(mixed->count, 5);
  EXPECT_EQ(mixed->label, "after a header");
  EXPECT_EQ(mixed->stamp, 1);
  auto* derived = w().find("Derived")->get<Derived>();
  EXPECT_EQ(derived->count, 9);
  EXPECT_EQ(derived->extra, 11);
  EXPECT_EQ(derived->label, "inherited");
}

TEST_F(RegistryTest, OperationsTakeTheirArgumentsKind) {
  auto* p = w().createObject("p")->add<Plain>();
  auto* d = w().createObject("d")->add<Derived>();
  const std::pair<const char*, nlohmann::json> calls[] = {
      {"Reset", nullptr}, {"Take", 3}, {"Scale", 0.5}, {"Show", true}, {"Say", "hi"}};
  for (Plain* target : {p, static_cast<Plain*>(d)}) {
    for (const auto& [name, arg] : calls) {
      const OpInfo* op = target->type()->op(name);
      ASSERT_NE(op, nullptr) << name;
      w().call(*target, *op, OpArg::fromJson(arg));
    }
    EXPECT_EQ(target->calls,
              (std::vector<std::string>{"Reset", "Take 3", "Scale 0.500000", "Show true", "Say hi"}));
  }
}

}  // namespace
