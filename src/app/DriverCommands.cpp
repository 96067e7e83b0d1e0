// The driver's commands (the queries are in DriverQueries.cpp).
#include <cmath>
#include <optional>

#include "app/App.h"
#include "app/AppEvents.h"
#include "app/Driver.h"
#include "app/DriverAddress.h"
#include "app/DriverSnapshot.h"
#include "app/FrameCapture.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/data/Assets.h"
#include "engine/store/PreferenceStore.h"
#include "engine/ui/Button.h"

namespace app {

using engine::Object;

namespace {

// Drops the command name in tokens[0], so the checks below see the first argument at index 0. The
// line must hold at least one token, or begin() + 1 would pass the end.
std::vector<Token> argsOf(const ScriptLine& line) { return {line.tokens.begin() + 1, line.tokens.end()}; }

// --- time ------------------------------------------------------------------------------------

void frames(Driver& d, const ScriptLine& line) {
  // The argument count is checked before tokens[1] is read. Here, as in most of the other
  // commands, this check is what makes the fixed indexes below it valid.
  d.checkArgs(line, 1, 1);
  d.runFrames(parseInteger(line.tokens[1], "frames: N", 0, 10'000'000));
}

void wait(Driver& d, const ScriptLine& line) {
  d.checkArgs(line, 1, 1);
  // The wait is capped at the driver's own limit, so one line cannot ask for more time than a run
  // allows. Zero is accepted.
  d.runFor(parseNumber(line.tokens[1], "wait: S", 0, d.maxSeconds()));
}

// --- taps ------------------------------------------------------------------------------------

void tapCommand(Driver& d, const ScriptLine& line) {
  d.checkArgs(line, 1, 1);
  const std::string addr = line.tokens[1].text;
  // Check now unless an earlier tap of the same frame may make the object.
  if (!d.tapsQueued()) d.resolve(addr);
  // The address is captured by value and resolved again when the tap is carried out, because the
  // object may have been made, replaced or destroyed since this line was read.
  d.queueTap(line, addr, [addr](Driver& dr) { return &dr.resolve(addr); });
}

// Compares a binding's stored argument with the one written in the script. Int and float mix
// freely, within 1e-6, so a script's 3 matches a stored 3.0. Otherwise the kinds must agree: 1
// does not match true, and a JSON null, list or object matches nothing.
bool argMatches(const engine::OpArg& have, const nlohmann::json& want) {
  using K = engine::OpArg::Kind;
  if (want.is_number() && (have.kind == K::Int || have.kind == K::Float))
    return std::fabs((have.kind == K::Int ? have.i : have.f) - want.get<double>()) < 1e-6;
  if (want.is_boolean()) return have.kind == K::Bool && have.b == want.get<bool>();
  if (want.is_string()) return have.kind == K::String && have.s == want.get<std::string>();
  return false;
}

// The Type.Method of press and call, split at its last dot.
struct TypeMethod {
  std::string type;
  std::string method;
};

// Splitting at the last dot lets the type part hold dots itself: "A.b.Run" gives type "A.b" and
// method "Run". A missing dot, ".Run" and "A." are refused, so both returned parts are non-empty.
// `command` only prefixes the message.
TypeMethod splitTypeMethod(const char* command, const std::string& text) {
  const auto dot = text.rfind('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == text.size())
    throw ScriptError(std::string(command) + ": expected Type.Method, got " + echo(text));
  return {text.substr(0, dot), text.substr(dot + 1)};
}

struct PressWanted {
  const engine::TypeInfo* type;
  std::string method;
  // Empty when the script gave no argument. Any binding of the method then matches, whatever
  // argument it passes.
  std::optional<nlohmann::json> arg;
  std::string text;  // "Type.Method ARG" for messages
};

// The first object active in the tree, in tree order, whose button has a binding that calls
// the method (with the argument) on a component of the type.
Object* findPressTarget(engine::World& w, const PressWanted& p) {
  Object* found = nullptr;
  // The walk has no early exit, so `found` makes the remaining visits return at once and keeps the
  // first match. Inactive objects and those waiting to be destroyed are passed over along with
  // their buttons.
  w.forEachObject([&](Object& o) {
    if (found || !o.activeInTree() || o.pendingDestroy()) return;
    auto* b = o.get<engine::Button>();
    if (!b) return;
    for (const auto& bind : b->onClick) {
      if (bind.method != p.method) continue;
      if (p.arg && !argMatches(bind.arg, *p.arg)) continue;
      // A binding without a target calls a component on the button's own object.
      Object* t = bind.target ? bind.target.get() : &o;
      const engine::TypeInfo* bt = w.registry().find(bind.type);
      engine::Component* c = t && bt ? t->get(*bt) : nullptr;
      // The binding names its component type by text, which may differ from the type the script
      // used. Testing the component itself with describes, rather than comparing names, lets both
      // spellings meet. An unregistered type name or an absent component leaves c null and the
      // binding is skipped.
      if (c && p.type->describes(*c)) {
        found = &o;
        return;
      }
    }
  });
  return found;
}

// Finds a button by what it does instead of where it is, then sends it through the same tap queue
// as `tap`, so the press takes the path of a real tap and not a direct call.
void press(Driver& d, const ScriptLine& line) {
  d.checkArgs(line, 1, 2);
  const std::string& typeMethod = line.tokens[1].text;
  const TypeMethod named = splitTypeMethod("press", typeMethod);
  PressWanted p;
  p.type = requireTypeRef(d.world(), named.type, false).type;
  p.method = named.method;
  p.text = typeMethod;
  if (line.argCount() == 2) {
    p.arg = line.tokens[2].json();
    p.text += " " + line.tokens[2].text;
  }
  // Checked before the search, so a misspelt method is reported as such and not as a button that
  // could not be found.
  if (!p.type->op(p.method)) throw ScriptError("press: " + named.type + " has no operation \"" + echo(p.method) + "\"");
  // Holds its own copy of p, because the queue runs it after this function has returned. It
  // searches afresh each time, so the button tapped is the one that matches at that moment.
  auto find = [p](Driver& dr) -> Object* {
    Object* o = findPressTarget(dr.world(), p);
    if (!o) throw ScriptError("press " + echo(p.text) + ": no active button has that binding");
    return o;
  };
  // With nothing queued the tree cannot change before this tap, so a missing button is an error on
  // this line. With taps waiting, the search is left to the queued call.
  if (!d.tapsQueued()) find(d);
  // "" : a refused tap is reported with the path of the button found.
  d.queueTap(line, "", find);
}

// --- the store -------------------------------------------------------------------------------

void setpref(Driver& d, const ScriptLine& line) {
  d.checkArgs(line, 3, 3);
  auto* store = d.app().world().service<engine::PreferenceStore>();
  if (!store) throw ScriptError("setpref: no preference store in this run");
  const std::string type = line.tokens[1].text;
  const std::string key = line.tokens[2].word();
  const Token& v = line.tokens[3];
  bool ok = false;
  // The parse limits are what make the narrowing casts lossless in range: a value outside int32 is
  // refused, not wrapped, and 3.4e38 lies just below the largest finite float.
  if (type == "int") ok = store->setInt(key, static_cast<std::int32_t>(parseInteger(v, "setpref int: VALUE", INT32_MIN, INT32_MAX)));
  else if (type == "float") ok = store->setFloat(key, static_cast<float>(parseNumber(v, "setpref float: VALUE", -3.4e38, 3.4e38)));
  else if (type == "string") ok = store->setString(key, v.word());
  else throw ScriptError("setpref: the type is int, float or string, got " + echo(type));
  // A set that did not reach the file is logged by the store; the value holds for this run.
  (void)ok;
}

// --- expectations ----------------------------------------------------------------------------

// Checks a "seen"-style expectation; returns "" when it holds, else "got X, want Y".
std::string checkStream(Driver& d, const ScriptLine& line, const std::vector<Token>& t) {
  // t starts at the check's own name, so t[0] is seen, unseen or count. A wrong number of tokens
  // is a script error, thrown at once and not returned as a failed expectation.
  const std::string& kind = t[0].text;
  if (kind == "seen" || kind == "unseen") {
    if (t.size() != 2) throw ScriptError(line.command() + " " + kind + " takes one \"TEXT\"");
    const std::string text = t[1].word();
    if (kind == "seen") return d.history().seen(text) ? "" : "got no such line, want seen " + quoteJson(text);
    // For unseen, the first offending line since the mark goes into the message, so the failure
    // shows what was printed and not just that something was.
    const std::string* first = d.history().firstSinceMark(text);
    return first ? "got " + quoteJson(*first) + ", want unseen " + quoteJson(text) : "";
  }
  // count
  if (t.size() != 3) throw ScriptError(line.command() + " count takes \"TEXT\" N");
  const std::string text = t[1].word();
  const long long want = parseInteger(t[2], "expect count: N", 0, INT64_MAX);
  const std::size_t n = d.history().countSinceMark(text);
  // The count must be exact. Two matching lines against a wanted 3 give "got 2, want 3 lines with
  // ...", and so do four, with their own number.
  return static_cast<long long>(n) == want ? "" : "got " + std::to_string(n) + ", want " + std::to_string(want) + " lines with " + quoteJson(text);
}

// `seen` and `unseen` are no queries, so their text may go unquoted; `count "TEXT" N` needs the
// quotes to tell it from the query `count Type`.
bool isStreamCheck(const std::vector<Token>& t) {
  // A lone `seen` or `count` is no stream check and is treated as a query, which then reports its
  // own error.
  if (t.size() < 2) return false;
  if (t[0].text == "seen" || t[0].text == "unseen") return true;
  return t[0].text == "count" && t[1].quoted();
}

void expect(Driver& d, const ScriptLine& line) {
  if (line.argCount() < 1) throw ScriptError("expect: expected QUERY... VALUE, seen \"TEXT\", unseen \"TEXT\" or count \"TEXT\" N");
  const std::vector<Token> t = argsOf(line);
  // Tried before the stream and query forms, since a screenshot comparison has its own argument
  // list and reports its own result.
  if (t.front().text == "screenshot") return expectScreenshot(d, line, t);
  if (isStreamCheck(t)) {
    d.world();  // the first scene's own lines count
    const std::string problem = checkStream(d, line, t);
    if (!problem.empty()) d.failed(line, problem);
    d.passed(line);
    return;
  }
  std::vector<Token> want;
  // evaluate takes from t the tokens the query needs and leaves the rest in want as the expected
  // value. That is how a query of varying length is told from the value behind it.
  const QueryValue got = d.evaluate(line, t, &want);
  if (!matches(got, want)) d.failed(line, "got " + got.display + ", want " + joinTokens(want));
  d.passed(line);
}

// Checks once before any frame and then after each frame until the time is up. A condition that
// already holds therefore passes without moving the game's clock.
void waitfor(Driver& d, const ScriptLine& line) {
  if (line.argCount() < 2) throw ScriptError("waitfor: expected S QUERY... VALUE or S seen \"TEXT\"");
  const Token& secondsToken = line.tokens[1];
  const double seconds = parseNumber(secondsToken, "waitfor: S", 0, d.maxSeconds());
  const std::vector<Token> t(line.tokens.begin() + 2, line.tokens.end());
  const bool stream = isStreamCheck(t);
  d.world();
  // unseen and count are refused because they could hold at the very start and then stop holding,
  // so waiting for them would prove nothing.
  if (stream && t[0].text != "seen") throw ScriptError("waitfor takes seen \"TEXT\", not " + echo(t[0].text));
  // A check that has not yet held: what it got last, or the error of an address that does not
  // name anything yet (it may appear). The failure's text is made only when the wait is over.
  std::string problem;
  std::optional<std::string> missing;
  // The query is bound once, outside the loop, so its tokens are not parsed again every frame. It
  // stays empty for a stream check, and `check` must not touch it then.
  const std::optional<BoundQuery> query = stream ? std::nullopt : std::optional(d.bind(line, t, true));
  std::optional<std::string> lastGot;
  // Returns whether the condition holds now, and records why not. Only AddressMissing is caught: a
  // malformed or ambiguous address will not mend itself by waiting, so its error ends the wait
  // immediately.
  auto check = [&]() {
    missing.reset();
    if (stream) {
      problem = checkStream(d, line, t);
      return problem.empty();
    }
    try {
      QueryValue got = d.evaluate(*query);
      if (matches(got, query->want)) return true;
      lastGot = std::move(got.display);
    } catch (const AddressMissing& e) {
      missing = e.what();
    }
    return false;
  };
  // Measured in frame time from the last frame run: at 2.0 with S 1.5 the deadline is 3.5. Before
  // any frame has run the count starts at 0.
  const double deadline = (d.anyFrameRun() ? d.lastFrameTime() : 0) + seconds;
  if (check()) return d.passed(line);
  for (;;) {
    // The small margin keeps rounding in the summed frame times from costing an extra frame. Since
    // the time is tested after the check, the last frame run has always been checked too. If no
    // frame has run yet, at least one is run, even with S 0.
    if (d.anyFrameRun() && d.lastFrameTime() >= deadline - 1e-9) break;
    d.runFrames(1);
    if (check()) return d.passed(line);
  }
  // `missing` is cleared at the start of every check, so it is set here only if the address named
  // nothing on the last try. It goes before lastGot, which may date from an earlier frame.
  if (missing) throw ScriptError(*missing);
  if (lastGot) problem = "got " + *lastGot + ", want " + joinTokens(query->want);
  d.failed(line, problem + " after " + secondsToken.text + " s");
}

// --- fields and operations -------------------------------------------------------------------

// Resolves object paths as addresses, and existing list elements by the objects they hold.
class DriverLoadContext : public engine::LoadContext {
 public:
  explicit DriverLoadContext(engine::World& w) : world_(w) {}
  engine::World& world() override { return world_; }
  Object* object(std::string_view path) override {
    // Placeholders from hold() are looked up first. Any other text goes on as a driver address,
    // with all its forms and errors.
    if (auto it = held_.find(std::string(path)); it != held_.end()) return it->second;
    return &resolveAddress(world_, path);
  }
  const engine::Sprite* sprite(std::string_view n) override {
    const engine::Sprite* s = assets().sprite(n);
    // An unknown sprite or sound comes back as an entry flagged missing, while an unknown
    // controller or template comes back null. That is why the lookups below test differently. All
    // of them throw FieldError, which `set` turns into a script error.
    if (s->missing) throw engine::FieldError("no sprite \"" + std::string(n) + "\"");
    return s;
  }
  const engine::AudioClip* clip(std::string_view n) override {
    const engine::AudioClip* c = assets().clip(n);
    if (c->missing) throw engine::FieldError("no sound \"" + std::string(n) + "\"");
    return c;
  }
  const engine::AnimatorController* controller(std::string_view n) override {
    const engine::AnimatorController* c = assets().controller(n);
    if (!c) throw engine::FieldError("no animator controller \"" + std::string(n) + "\"");
    return c;
  }
  const engine::SceneTemplate* sceneTemplate(std::string_view n) override {
    const engine::SceneTemplate* t = assets().sceneTemplate(n);
    if (!t) throw engine::FieldError("no template \"" + std::string(n) + "\"");
    return t;
  }
  // A placeholder path that stands for an object already held by the list.
  std::string hold(Object* o) {
    // The key is numbered by the map's size before insertion, and nothing is ever removed, so keys
    // do not repeat. The leading control character keeps them apart from ordinary addresses.
    const std::string key = "\x01held:" + std::to_string(held_.size());
    held_[key] = o;
    return key;
  }

 private:
  engine::AssetStore& assets() {
    auto* a = world_.service<engine::AssetStore>();
    if (!a) throw engine::FieldError("no assets in this run");
    return *a;
  }
  engine::World& world_;
  std::map<std::string, Object*> held_;
};

// The kinds whose values are written as object paths and so need placeholders when a list is
// written back.
bool holdsReferences(engine::FieldKind k) {
  return k == engine::FieldKind::Object || k == engine::FieldKind::Component || k == engine::FieldKind::ObjectList;
}

void set(Driver& d, const ScriptLine& line) {
  d.checkArgs(line, 2, 3);
  engine::World& w = d.world();
  // With three arguments the first is the object and the field follows it. With two, the object is
  // left null and resolveComponent picks the component from the type alone.
  Object* on = line.argCount() == 3 ? &resolveAddress(w, line.tokens[1].text) : nullptr;
  const Token& fieldToken = line.tokens[line.argCount() == 3 ? 2 : 1];
  const Token& valueToken = line.tokens.back();
  const TypeRef ref = requireTypeRef(w, fieldToken.text, true);
  if (ref.field.empty()) throw ScriptError("set: expected Type.field or Type.field[i], got " + echo(fieldToken.text));
  const engine::FieldInfo& f = requireField(ref);
  engine::Component& c = resolveComponent(w, ref, on);
  fillHeldFields(w);  // a value set now is not filled over when its language is shown
  nlohmann::json value = valueToken.text == "none" ? nlohmann::json() : valueToken.json();
  DriverLoadContext ctx(w);
  if (ref.element) {
    // A negative size marks a field that is no list. Only existing elements can be set, so an
    // index equal to the size is refused and a list cannot grow this way.
    const int size = f.size(c);
    if (size < 0) throw ScriptError("set: " + ref.typeName + "." + ref.field + " is not a list");
    if (*ref.element >= size)
      throw ScriptError("set: " + ref.typeName + "." + ref.field + " has " + std::to_string(size) + " elements");
    // Fields are set whole, so one element is changed by reading the list, replacing the entry and
    // writing it all back. The other references are sent as placeholders, because their paths
    // might be ambiguous. With A, B, C held and [1] set to Root/D, the context gets held:0,
    // Root/D, held:2 and returns the same A and C.
    nlohmann::json list = f.get(c);
    if (holdsReferences(f.kind))
      for (int i = 0; i < size; ++i)
        if (Object* o = f.objectAt(c, i)) list[static_cast<std::size_t>(i)] = ctx.hold(o);
    list[static_cast<std::size_t>(*ref.element)] = value;
    value = std::move(list);
  }
  try {
    // Object paths inside the value are resolved through ctx during this call, so address errors
    // come out of it too. Those are passed on unchanged below, and other exceptions get the
    // field's name in front.
    f.set(c, value, ctx);
  } catch (const ScriptError&) {
    throw;
  } catch (const std::exception& e) {
    throw ScriptError("set " + echo(fieldToken.text) + ": " + e.what());
  }
}

// Turns the script's token into the argument the operation declares. A null token means none was
// given, which is right only for an operation that takes none. `what` opens each message.
engine::OpArg opArgument(const engine::OpInfo& op, const std::string& what, const Token* t) {
  using K = engine::OpArg::Kind;
  if (!t) {
    if (op.arg != K::None) throw ScriptError(what + " takes an argument");
    return {};
  }
  if (op.arg == K::None) throw ScriptError(what + " takes no argument");
  const nlohmann::json j = t->json();
  engine::OpArg a = engine::OpArg::fromJson(j);
  // A float operation accepts a whole number, but an int operation refuses 2.0, which is no JSON
  // integer. A bool also accepts 0 and 1, and no other number.
  const bool fits = (op.arg == K::Int && j.is_number_integer()) || (op.arg == K::Float && j.is_number()) ||
                    (op.arg == K::String && j.is_string()) ||
                    (op.arg == K::Bool && (j.is_boolean() || (j.is_number_integer() && (j == 0 || j == 1))));
  if (!fits) {
    // Indexed by the Kind value, so the texts must stay in the order of that enum.
    static const char* names[] = {"no argument", "a whole number", "a number", "a text", "true or false"};
    throw ScriptError(what + " takes " + names[static_cast<int>(op.arg)] + ", got " + echo(t->text));
  }
  // Compared as doubles, which hold every int32 exactly, so 2147483648 is refused while 2147483647
  // passes.
  if (op.arg == K::Int && (j.get<double>() < INT32_MIN || j.get<double>() > INT32_MAX))
    throw ScriptError(what + ": " + echo(t->text) + " is out of range");
  if (op.arg == K::Bool && j.is_number_integer()) a.b = j.get<int>() == 1;
  // The literal's own kind can differ from the declared one, as when 1 is given for a bool, so the
  // argument is labelled with the kind the operation expects.
  a.kind = op.arg;
  return a;
}

// Runs the operation at once on the component, with no button or tap involved. The method and its
// argument are checked before the component is looked up, so a mistake in either is reported even
// when no such component exists.
void call(Driver& d, const ScriptLine& line) {
  d.checkArgs(line, 1, 2);
  const std::string& typeMethod = line.tokens[1].text;
  const TypeMethod named = splitTypeMethod("call", typeMethod);
  engine::World& w = d.world();
  const TypeRef ref = requireTypeRef(w, named.type, false);
  const std::string& method = named.method;
  const engine::OpInfo* op = ref.type->op(method);
  if (!op) {
    std::vector<std::string> names;
    // Operations are listed from the type's root entry, and the nearest five to the misspelt name
    // are offered.
    for (const auto& o : ref.type->root().ops) names.push_back(o.name);
    std::string near;
    for (const auto& n : nearestNames(method, names, 5)) near += (near.empty() ? "" : ", ") + n;
    throw ScriptError("call: " + ref.typeName + " has no operation \"" + echo(method) + "\"" +
                      (near.empty() ? " (it has none)" : "; it has: " + near));
  }
  const engine::OpArg arg = opArgument(*op, "call " + typeMethod, line.argCount() == 2 ? &line.tokens[2] : nullptr);
  engine::Component& c = resolveComponent(w, ref, nullptr);
  w.call(c, *op, arg);
}

// --- the tree --------------------------------------------------------------------------------

void printTree(Driver& d, const Object& o, int depth) {
  // Returning here also hides everything below an object that is about to be destroyed.
  if (o.pendingDestroy()) return;
  std::string line(static_cast<std::size_t>(depth) * 2, ' ');
  // Shows the object's own switch, not whether it is active in the tree, so a child can read
  // [active] under an [inactive] parent.
  line += o.name() + (o.activeSelf() ? " [active]" : " [inactive]");
  bool first = true;
  for (const auto& c : o.components()) {
    if (c->isDestroyed()) continue;
    line += (first ? " " : ", ") + c->typeName();
    first = false;
  }
  d.print(line);
  for (Object* child : o.children()) printTree(d, *child, depth + 1);
}

void tree(Driver& d, const ScriptLine& line) {
  d.checkArgs(line, 0, 1);
  if (line.argCount() == 1) {
    printTree(d, resolveAddress(d.world(), line.tokens[1].text), 0);
    return;
  }
  for (Object* r : d.world().roots()) printTree(d, *r, 0);
}

// --- the app ---------------------------------------------------------------------------------

void screenshot(Driver& d, const ScriptLine& line) {
  d.checkArgs(line, 1, 1);
  const std::string path = line.tokens[1].word();
  // At least five characters are needed, so ".png" alone is refused and "a.png" is the shortest
  // name that passes.
  if (path.size() < 5 || path.substr(path.size() - 4) != ".png") throw ScriptError("screenshot: the file name ends in .png, got " + echo(path));
  // A file name stops at a NUL: "a\u0000.png" would write the file "a".
  if (visible(path) != path) throw ScriptError("screenshot: a file name holds no control characters, got " + echo(path));
  FrameCapture* capture = d.app().frameCapture();
  if (!capture) throw ScriptError("screenshot: this build has no frame capture (no renderer is linked in)");
  // Asked for only after the cheap checks, so that the first scene is there to be captured.
  d.world();
  std::string error;
  if (!capture->capture(path, error)) throw ScriptError("screenshot " + echo(path) + ": " + error);
  // Noted only after a successful capture.
  d.notePicture(path);
}

void key(Driver& d, const ScriptLine& line) {
  d.checkArgs(line, 1, 1);
  const std::string name = line.tokens[1].text;
  // The name is checked now, so an unknown key fails on this line and not later, when the queued
  // input is handled.
  if (!AppEvents::knownKey(name)) throw ScriptError("key: unknown key \"" + echo(name) + "\" (keys: " + AppEvents::keyList() + ")");
  engine::World& w = d.world();
  AppEvents& events = d.app().events();
  // The world and events are captured by reference and must still exist when the input runs. The
  // name is copied, as it is a local.
  w.queueInput([&w, &events, name] { events.key(w, name); });
}

void appCommand(Driver& d, const ScriptLine& line) {
  d.checkArgs(line, 1, 1);
  const std::string what = line.tokens[1].text;
  if (what != "pause" && what != "resume") throw ScriptError("app: expected pause or resume, got " + echo(what));
  engine::World& w = d.world();
  AppEvents& events = d.app().events();
  // The word is reduced to a bool here, true for pause, so the queued call does not depend on this
  // function's local text.
  w.queueInput([&w, &events, paused = what == "pause"] { events.pause(w, paused); });
}

// Commands the game layer provides; until it adds them, a build without it says so.
void notAvailable(Driver&, const ScriptLine& line) {
  // Leading blanks are skipped so the message begins with the command. The search cannot fail,
  // because a line that reached a command holds its name.
  throw ScriptError("not available in this build: " + echo(line.text.substr(line.text.find_first_not_of(" \t"))));
}

}  // namespace

// Ties each command word to its usage text and its handler. A new command has to be added here
// before a script can use it, and its usage text should follow the argument counts its handler
// checks.
void registerDriverCommands(Driver& d) {
  d.addCommand("frames", "frames N", frames);
  d.addCommand("wait", "wait S", wait);
  d.addCommand("tap", "tap ADDR", tapCommand);
  d.addCommand("press", "press Type.Method [ARG]", press);
  d.addCommand("setpref", "setpref int|float|string KEY VALUE", setpref);
  d.addCommand("expect", "expect QUERY... VALUE | expect seen|unseen \"TEXT\" | expect count \"TEXT\" N | expect screenshot FILE.png [TOLERANCE] [ignore REGION]...", expect);
  d.addCommand("waitfor", "waitfor S QUERY... VALUE | waitfor S seen \"TEXT\"", waitfor);
  d.addCommand("set", "set [ADDR] Type.field[i] VALUE", set);
  d.addCommand("call", "call Type.Method [ARG]", call);
  d.addCommand("tree", "tree [ADDR]", tree);
  d.addCommand("screenshot", "screenshot FILE.png", screenshot);
  d.addCommand("key", "key NAME", key);
  d.addCommand("app", "app pause|resume", appCommand);
  d.addCommand("mark", "mark", [](Driver& dr, const ScriptLine& line) {
    dr.checkArgs(line, 0, 0);
    dr.world();  // a mark after the first scene's lines
    dr.mark();
  });
  d.addCommand("restart", "restart", [](Driver& dr, const ScriptLine& line) {
    dr.checkArgs(line, 0, 0);
    dr.restart();
  });
  d.addCommand("quit", "quit", [](Driver& dr, const ScriptLine& line) {
    dr.checkArgs(line, 0, 0);
    dr.quit();
  });
  // These names are registered although nothing stands behind them here, so a script using one
  // gets the message of notAvailable and not that of an unknown command.
  for (const char* name : {"ads", "services", "social"}) d.addCommand(name, std::string(name) + " ...", notAvailable);
}

}  // namespace app
