// Which operations GTK cannot run again, or run another of, on the same
// receiver from inside their own run: an operation that hands the program
// control while it walks a list or a tree (a callback it calls, a handler of
// a signal of the receiver it emits) reads what GTK frees when the program
// runs an operation of the receiver there. For every method that runs the
// program's code on a receiver holding something to walk (a builder with
// signals to connect, a UI manager with a merged description, a container
// with children, a store with rows ...), each method of the same class is
// called from inside that code, in a child of its own. The children free
// into malloc, which fills what is freed with a pattern: a read of a freed
// list cell follows a pointer that is none, and crashes where valgrind would
// report an invalid read. The program's handlers run after GTK's own (what a
// handler before it must leave alone GTK documents), and what counts is a
// crash or a hang. A pair GTK misbehaves on is one whose inner call, made
// after the outer call has returned, passes. Starting GTK costs more than
// most pairs, so a child runs several, each on a receiver of its own.
//
// The program runs with GLib's slices from malloc, which has to be chosen
// before GLib starts: main starts the program again with it chosen.
#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <set>

#include "Arguments.hpp"
#include "Batches.hpp"
#include "CensusCheck.hpp"
#include "Filled.hpp"
#include "ForkedRuns.hpp"
#include "Introspection.hpp"

namespace {

using namespace Census;

// What the program's code does when GTK hands it control, in one child.
struct ProgramCode {
  GObject* receiver = nullptr;
  std::vector<const Operation*> inner;  // none: it only notes that it ran
  bool outerRunning = false;
  bool ran = false;
  Content content;  // what the receiver handed out
};
ProgramCode program;

bool isCallback(const Slot& slot) {
  if (g_type_info_get_tag(slot.type) != GI_TYPE_TAG_INTERFACE) return false;
  GIBaseInfo* iface = g_type_info_get_interface(slot.type);
  const bool callback = g_base_info_get_type(iface) == GI_INFO_TYPE_CALLBACK;
  g_base_info_unref(iface);
  return callback;
}

void runProgramCode();

void call(const Operation& op, GObject* receiver);

// Stands for a callback of any type: the arguments are not looked at, and
// the answer is FALSE, NULL or 0 (go on, nothing found).
extern "C" gpointer programCallback() {
  runProgramCode();
  return nullptr;
}

// A child's earlier pairs leave their receivers connected: only the
// current receiver's emissions are the program's.
void programHandler(GClosure*, GValue*, guint count, const GValue* parameters, gpointer, gpointer) {
  const bool other = count > 0 && G_VALUE_HOLDS_OBJECT(&parameters[0]) && g_value_get_object(&parameters[0]) != program.receiver;
  if (other) return;
  runProgramCode();
}

// Every callback argument is the program's code, and a merge id the one
// the receiver handed out; other arguments are the usual stand-ins.
std::optional<GIArgument> callbacks(const Slot& slot, bool) {
  GIArgument a{};
  if (slot.name == "merge_id") {
    a.v_uint32 = program.content.mergeId;
    return a;
  }
  if (slot.name == "path" && program.content.path != nullptr) {
    a.v_pointer = const_cast<char*>(program.content.path);
    return a;
  }
  if (!isCallback(slot)) return std::nullopt;
  a.v_pointer = reinterpret_cast<gpointer>(&programCallback);
  return a;
}

void runProgramCode() {
  if (!program.outerRunning || program.ran) return;
  program.ran = true;
  for (const Operation* op : program.inner) call(*op, program.receiver);
}

// The program's code on every signal of the receiver's own classes and
// interfaces.
void connectProgram(GObject* receiver) { connectToOwnSignals(receiver, programHandler); }

bool takesCallback(const Operation& op) {
  for (const Slot& slot : slotsOf(op)) {
    if (isCallback(slot)) return true;
  }
  return false;
}

// A method whose run may hand the program control, and the receiver it is
// tried on.
struct Outer {
  const Operation* op;
  GType receiver;
};

// Every method of a class made without arguments, but of a widget class
// only those that take a callback: a widget's own signals come from the
// user's input, and what its methods emit otherwise is the shared ones.
std::vector<Outer> candidates() {
  std::vector<Outer> found;
  for (const Operation& op : gtkOperations()) {
    const GType owner = op.ownerType();
    if (!op.isMethod() || owner == G_TYPE_NONE || !(G_TYPE_IS_OBJECT(owner) || G_TYPE_IS_INTERFACE(owner))) continue;
    // A clipboard's waits for another program's answer.
    if (waitsForAnswer(op) || op.symbol.find("_wait_") != std::string::npos || !callable(op, callbacks)) continue;
    const std::vector<GType> receivers = instancesOf(owner, 1);
    if (receivers.empty()) continue;
    if (g_type_is_a(receivers.front(), GTK_TYPE_WIDGET) && !takesCallback(op)) continue;
    found.push_back(Outer{&op, receivers.front()});
  }
  return found;
}

// The operations of the class that declares `outer`, each a possible inner
// call.
std::vector<const Operation*> innerOf(const Operation& outer) {
  std::vector<const Operation*> found;
  for (const Operation& op : gtkOperations()) {
    if (op.owner == outer.owner && op.isMethod() && !waitsForAnswer(op) && callable(op, callbacks)) found.push_back(&op);
  }
  return found;
}

GObject* filledReceiver(GType type) {
  GObject* receiver = makeInstance(type);
  program.content = fill(receiver, programHandler);
  connectProgram(receiver);
  program.receiver = receiver;
  return receiver;
}

void call(const Operation& op, GObject* receiver) {
  Prepared prepared = prepare(op, callbacks);
  GIArgument result{};
  invoke(op, receiver, prepared, result);
}

using Calls = std::vector<const Operation*>;

// The outer call with the program's calls inside it, or, for the control,
// after it returned.
std::string attempt(const Operation& outer, GType type, const Calls& inner, bool inside) {
  program = ProgramCode{};
  // A freed block is filled with this pattern.
  mallopt(M_PERTURB, 0xa5);
  GObject* receiver = filledReceiver(type);
  if (inside) program.inner = inner;
  program.outerRunning = true;
  call(outer, receiver);
  program.outerRunning = false;
  if (!inside) {
    for (const Operation* op : inner) call(*op, receiver);
  }
  while (gtk_events_pending()) gtk_main_iteration();
  return program.ran ? "ran the program's code" : "ran none";
}

// A crash or a hang.
bool brokeDown(const BatchedOutcome& o) { return !o.finished(); }

// What the attempt answered, noted as its last line.
std::string reportOf(const BatchedOutcome& o) { return o.notes.empty() ? "" : o.notes.back(); }

// A read, not a change: nothing for a later run of the receiver's to act on.
bool reads(const Operation& op) {
  const std::string name = g_base_info_get_name(op.info);
  for (const char* prefix : {"get_", "is_", "has_", "list_", "lookup", "find", "path_is_", "count"}) {
    if (name.rfind(prefix, 0) == 0) return true;
  }
  return false;
}

constexpr unsigned secondsPerCall = 3;
constexpr std::size_t pairsPerChild = 8;

// One outer call and what the program calls inside it: an operation of the
// receiver, then, in the second round, the outer operation once more (a
// change GTK only queues takes effect at the next run: a UI manager's
// removal at its next update).
struct Pair {
  Outer outer;
  Calls inner;
  std::string describe() const {
    std::string text;
    for (const Operation* op : inner) text += (text.empty() ? "" : " then ") + op->symbol;
    return text + " inside " + outer.op->symbol;
  }
};

std::vector<BatchedOutcome> run(const std::vector<Pair>& pairs, bool inside) {
  const auto outcomes = runBatched(
      pairs.size(), pairsPerChild,
      [&](std::size_t i) { note(attempt(*pairs[i].outer.op, pairs[i].outer.receiver, pairs[i].inner, inside)); },
      secondsPerCall);
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    if (outcomes[i].ending == Outcome::Ending::Hung) std::cout << "hung: " << pairs[i].describe() << (inside ? "" : " (after)") << "\n";
  }
  return outcomes;
}

// A change that a run of the outer operation may act on later: of an
// object that queues its work (a widget's walks are over its own children).
bool queues(const Pair& pair) {
  const Operation& inner = *pair.inner.front();
  return &inner != pair.outer.op && !reads(inner) && !g_type_is_a(pair.outer.receiver, GTK_TYPE_WIDGET);
}

Site siteOf(const Pair& pair) { return {pair.inner.front()->symbol, pair.outer.op->symbol}; }

// The census runs in shards, each on every `shards`-th method.
constexpr std::size_t shards = 6;

class ReentryCensus : public testing::TestWithParam<std::size_t> {};

// A site is an operation and the run it is called inside, where it crashes
// or hangs (GTK's criticals are its own report of a misuse it survives: a
// new print setting inside the walk of the settings stops the walk). The
// second round, where the outer operation follows, counts a breakdown that
// the outer operation alone inside its run does not make.
TEST_P(ReentryCensus, ReentryIsGuardedWhereGtkFreesWhatItsRunWalks) {
  ASSERT_NE(std::getenv("G_SLICE"), nullptr) << "the census runs with GLib's slices from malloc";
  std::vector<Pair> outers;
  const std::vector<Outer> all = candidates();
  for (std::size_t i = GetParam(); i < all.size(); i += shards) outers.push_back(Pair{all[i], {}});
  const auto first = run(outers, true);
  std::vector<Pair> pairs;
  std::size_t running = 0;
  for (std::size_t i = 0; i < outers.size(); ++i) {
    if (!first[i].finished() || reportOf(first[i]) != "ran the program's code") continue;
    ++running;
    for (const Operation* inner : innerOf(*outers[i].outer.op)) pairs.push_back(Pair{outers[i].outer, {inner}});
  }
  const auto alone = run(pairs, true);
  std::set<const Operation*> againBreaksDown;
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    if (pairs[i].inner.front() == pairs[i].outer.op && brokeDown(alone[i])) againBreaksDown.insert(pairs[i].outer.op);
  }
  std::vector<Pair> suspects;
  std::vector<Pair> seconds;
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    const Pair& pair = pairs[i];
    if (brokeDown(alone[i])) {
      suspects.push_back(pair);
    } else if (queues(pair) && againBreaksDown.count(pair.outer.op) == 0) {
      seconds.push_back(Pair{pair.outer, {pair.inner.front(), pair.outer.op}});
    }
  }
  const auto followed = run(seconds, true);
  for (std::size_t i = 0; i < seconds.size(); ++i) {
    if (brokeDown(followed[i])) suspects.push_back(seconds[i]);
  }
  // The same calls after the run has returned: they pass, or GTK breaks
  // down on them wherever they are made.
  const auto after = run(suspects, false);
  Findings findings;
  findings.rule = "re-entry";
  for (const Pair& pair : pairs) findings.covered.insert(siteOf(pair));
  std::map<Site, std::string> anyway;
  for (std::size_t i = 0; i < suspects.size(); ++i) {
    const Site site = siteOf(suspects[i]);
    if (brokeDown(after[i])) {
      anyway[site] = suspects[i].describe() + ", and after it too: " + after[i].described;
      continue;
    }
    findings.troubled.insert(site);
    findings.misbehaving.emplace(site, suspects[i].describe());
  }
  for (const auto& entry : findings.misbehaving) anyway.erase(entry.first);
  std::cout << "re-entry: " << outers.size() << " methods tried, " << running << " run the program's code, "
            << pairs.size() + seconds.size() << " calls inside them\n";
  std::cout << anyway.size() << " calls break down after the run as well\n";
  expectAgreement(findings);
}

INSTANTIATE_TEST_SUITE_P(Shards, ReentryCensus, testing::Range<std::size_t>(0, shards));

}  // namespace

// Starts the program again with GLib's slices from malloc and malloc's
// caches off, so that what GTK frees is filled at once.
int main(int argc, char** argv) {
  if (std::getenv("G_SLICE") == nullptr) {
    setenv("G_SLICE", "always-malloc", 1);
    setenv("GLIBC_TUNABLES", "glibc.malloc.tcache_count=0", 1);
    execv("/proc/self/exe", argv);
    return 127;
  }
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
