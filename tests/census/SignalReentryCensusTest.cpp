// Which operations GTK cannot run from the program's handlers of the
// signals a run emits: a store's row removed from a "row-deleted" handler
// while the store clears itself, a tree view's model replaced from a
// "row-expanded" handler while it expands all its rows. For every method of
// a class made without arguments (on the receivers the census of re-entry
// gives content: stores with rows, views showing them), the program's
// code is connected to every signal the receiver and the model it shows
// declare (but those every receiver has) and given as every callback
// argument; a first child per class notes, method by method, how often each
// runs it and in what (recorded once a test run, for every shard). Inside
// the methods that run it, each operation of the receiver and of its model
// that changes something is called, in a child of its own: at the
// program's first run, and at its last where it runs more than once (a
// walk that has gone down a tree is deeper at the end). What the run frees
// lies on pages of its own, made unreadable (FreedPages.hpp), so that GTK
// reading it faults. A site GTK breaks down on (a crash or a hang) is one
// whose inner call, made after the outer call has returned, passes.
//
// Each inner call is tried with the usual arguments and with each kind of
// argument relative to what the run stands on, as the signal or callback
// that ran the program's code tells it: the same row, the one above it, one
// below it, the next, an earlier one, an unrelated one; the page being
// added and another; the context being pushed (and its message) and
// another; the column the model sorts by.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Batches.hpp"
#include "CensusCheck.hpp"
#include "HandlerEmissions.hpp"

namespace {

using namespace Census;
using namespace Census::HandlerReentry;

TEST(Census, HandlerReentryEmissionsAreRecordedOnceForEveryShard) {
  const char* path = std::getenv("LUMO_HANDLER_EMISSIONS");
  if (path == nullptr) GTEST_SKIP() << "LUMO_HANDLER_EMISSIONS names no file to write";
  const std::map<Method, Emitted> emitted = allEmissions();
  ASSERT_FALSE(emitted.empty());
  writeEmissions(emitted, path);
}

// One outer call and the program's call at one of its runs.
struct Pair {
  Method outer;
  Method inner;
  std::size_t at;
  Kind kind = Kind::Usual;
  std::string moment;  // the signal or callback of the run `at`
  std::string describe() const {
    const std::string property = inner.property.empty() ? "" : " \"" + inner.property + "\"";
    const std::string variant = outer.variant == 0 ? "" : ", the outer call varied " + std::to_string(outer.variant);
    return inner.op->symbol + property + " inside " + outer.op->symbol + " from its " + moment +
           " (at the program's run " + std::to_string(at) + ", given " + nameOf(kind) + variant + ")";
  }
};

// The pair, or for its control the inner call after the outer call (with
// the usual arguments).
std::string attempt(const Pair& pair, bool inside) {
  GObject* receiver = prepared(pair.outer.receiver, inside ? &pair.inner : nullptr, pair.at, &pair.outer,
                               inside ? pair.kind : Kind::Usual);
  program.outerRunning = true;
  call(*pair.outer.op, receiver, true, pair.outer.variant);
  program.outerRunning = false;
  if (!inside) {
    program.property = pair.inner.property;
    call(*pair.inner.op, receiverOf(*pair.inner.op), false);
  }
  settle();
  // The program's code did not get to its run this time (a menu that could
  // not take the pointer pops up without asking where): nothing asked.
  return inside && !program.madeInner ? "not reached" : "returned";
}

// Starting GTK costs more than most pairs: a child runs several, each on a
// receiver of its own, and a pair that broke down in its batch again alone.
constexpr std::size_t pairsPerChild = 8;

std::vector<Outcome> run(const std::vector<Pair>& pairs, bool inside) {
  return runEachBatched(
      pairs.size(), pairsPerChild, [&](std::size_t i) { return attempt(pairs[i], inside); }, secondsPerCall);
}

Site siteOf(const Pair& pair) { return {pair.inner.op->symbol, pair.outer.op->symbol}; }

// The property a method sets, as its name says ("set_model": "model"),
// where the receiver has it writable after construction; empty otherwise.
std::string propertySetBy(const Method& method) {
  const std::string_view name = g_base_info_get_name(method.op->info);
  if (name.substr(0, 4) != "set_") return "";
  std::string property(name.substr(4));
  std::replace(property.begin(), property.end(), '_', '-');
  GObjectClass* type = G_OBJECT_CLASS(g_type_class_ref(method.receiver));
  const GParamSpec* spec = g_object_class_find_property(type, property.c_str());
  g_type_class_unref(type);
  const bool settable = spec != nullptr && (spec->flags & G_PARAM_WRITABLE) && !(spec->flags & G_PARAM_CONSTRUCT_ONLY);
  return settable ? property : "";
}

// Other ways into the C code a run walks, which the receiver's own
// classes do not list: the receiver (or a notebook's page) destroyed, a
// page taken out of its notebook, and each property whose setter is among
// `setters` set by name through its buildable.
std::vector<Method> entryPointsOn(GType receiver, const std::vector<Method>& setters) {
  std::vector<Method> found;
  for (const Operation& op : gtkOperations()) {
    if (!g_type_is_a(receiver, op.ownerType()) || !triable(op)) continue;
    if (op.symbol == "gtk_widget_destroy" || op.symbol == "gtk_container_remove")
      found.push_back(Method{&op, receiver});
    if (op.symbol != "gtk_buildable_set_buildable_property") continue;
    std::set<std::string> properties;
    for (const Method& setter : setters) {
      const std::string property = setter.receiver == receiver ? propertySetBy(setter) : "";
      if (!property.empty() && properties.insert(property).second) found.push_back(Method{&op, receiver, 0, property});
    }
  }
  return found;
}

// The kinds of argument an inner call is tried with inside a run: the
// usual, and where the run is told what it stands on, each kind relative to
// it its arguments can name (rows for a call given a row; the same and
// another page, context or sort column for a call given one).
std::vector<Kind> kindsFor(const Method& inner, const Emitted& outer) {
  std::vector<Kind> kinds = {Kind::Usual};
  if (!outer.stood) return kinds;
  bool rows = false, named = false;
  for (const Slot& slot : slotsOf(*inner.op)) {
    rows = rows || isRecord(slot, GTK_TYPE_TREE_ITER) || isRecord(slot, GTK_TYPE_TREE_PATH);
    named = named || slot.name == "page_num" || slot.name == "child" || slot.name == "context_id" ||
            slot.name == "sort_column_id";
  }
  // A page of a notebook destroyed or taken out.
  const bool page = g_type_is_a(inner.receiver, GTK_TYPE_NOTEBOOK) &&
                    (inner.op->symbol == "gtk_widget_destroy" || inner.op->symbol == "gtk_container_remove");
  named = named || page;
  if (rows) kinds.insert(kinds.end(), std::begin(rowKinds), std::end(rowKinds));
  if (!rows && named) kinds.insert(kinds.end(), {Kind::Same, Kind::Unrelated});
  return kinds;
}

// How many rows an inner call is given, where rows are all of what a kind
// can name of its arguments (no page, context or sort column): 0 otherwise.
int rowsTaken(const Method& inner) {
  int rows = 0;
  for (const Slot& slot : slotsOf(*inner.op)) {
    rows += isRecord(slot, GTK_TYPE_TREE_ITER) || isRecord(slot, GTK_TYPE_TREE_PATH) ? 1 : 0;
    if (slot.name == "page_num" || slot.name == "child" || slot.name == "context_id" || slot.name == "sort_column_id") {
      return 0;
    }
  }
  return g_type_is_a(inner.receiver, GTK_TYPE_NOTEBOOK) ? 0 : rows;
}

// For each site GTK broke down at, the moments it did: the signals or
// callbacks of the run the call was made from.
std::map<Site, std::string> momentsOf(const std::vector<Pair>& suspects, const std::vector<Outcome>& after) {
  std::map<Site, std::set<std::string>> broke;
  for (std::size_t i = 0; i < suspects.size(); ++i) {
    const Method& outer = suspects[i].outer;
    const std::string variant = outer.variant == 0 ? "" : " (varied " + std::to_string(outer.variant) + ")";
    if (after[i].finished())
      broke[{suspects[i].inner.op->symbol, outer.op->symbol}].insert(suspects[i].moment + variant);
  }
  std::map<Site, std::string> listed;
  for (const auto& [site, moments] : broke) {
    std::string text = "at";
    for (const std::string& moment : moments) text += (text == "at" ? " " : ", ") + moment;
    listed[site] = text;
  }
  return listed;
}

// A site is an operation and the run whose handlers it is called from,
// where it crashes or hangs while the same call after the run passes. The
// calls made inside are the changes GTK tells the program of (a signal of
// the receiver or its model, when made alone on the same kind of receiver):
// what GTK frees of what it walks it tells its views of.
TEST(Census, ReentryFromHandlersIsGuardedWhereGtkFreesWhatItsRunWalks) {
  ASSERT_NE(std::getenv("G_SLICE"), nullptr) << "the census runs with GLib's slices from malloc";
  // The candidates first: making them registers the classes the recorded
  // emissions name.
  const std::vector<Method> outers = thisShard(outerCandidates(), [](const Method& m) { return m.op->symbol; });
  const std::map<Method, Emitted> emitted = recordedEmissions();
  ASSERT_FALSE(emitted.empty()) << "no method's emissions were recorded";
  // A method that changes something alone, with the usual arguments or
  // in one of its variants (a collapse of a row that has rows under it).
  const auto changing = [&](GType type) {
    std::vector<Method> found;
    for (const Method& method : methodsOn(type)) {
      for (const int variant : variantsOf(*method.op)) {
        const auto what = emitted.find(Method{method.op, type, variant});
        if (what == emitted.end() || !what->second.changes()) continue;
        found.push_back(method);
        break;
      }
    }
    return found;
  };
  // The operations the table refuses inside some run: their properties are
  // set by name as well, whether or not GTK tells the program of them.
  std::set<std::string> refused;
  for (const Site& site : guardsOf("handler re-entry").value_or(std::set<Site>{})) refused.insert(site.first);
  const auto setters = [&](GType type, const std::vector<Method>& changes) {
    std::vector<Method> found = changes;
    for (const Method& method : methodsOn(type)) {
      if (refused.count(method.op->symbol) != 0) found.push_back(method);
    }
    return found;
  };
  std::vector<Pair> pairs;
  std::size_t running = 0;
  std::set<std::string> places;  // the signals (and callbacks) of a class the program's code ran in
  // The outer calls, and those of their variants that walk otherwise: told
  // where they stand, and not run as the usual call is.
  std::vector<Method> varied;
  for (const Method& usual : outers) {
    const auto recorded = emitted.find(usual);
    for (const int variant : variantsOf(*usual.op)) {
      const auto other = emitted.find(Method{usual.op, usual.receiver, variant});
      if (other == emitted.end()) continue;
      const bool walksOtherwise =
          other->second.stood && (recorded == emitted.end() || !sameRun(other->second, recorded->second));
      if (variant == 0 || walksOtherwise) {
        varied.push_back(other->first);
      }
    }
  }
  std::size_t variants = 0, unmade = 0, repeated = 0;
  std::set<std::string> moments;  // an outer call's signals and callbacks a call is made from
  const auto outerName = [](const Method& m) { return m.op->symbol + "/" + std::to_string(m.variant); };
  for (const Method& outer : varied) {
    const auto recorded = emitted.find(outer);
    if (recorded == emitted.end() || recorded->second.runs == 0) continue;
    const Emitted& what = recorded->second;
    ++running;
    variants += outer.variant != 0 ? 1 : 0;
    for (const std::string& place : what.places) places.insert(g_type_name(outer.receiver) + (":" + place));
    std::vector<Method> inner = changing(outer.receiver);
    const std::vector<Method> entries = entryPointsOn(outer.receiver, setters(outer.receiver, inner));
    inner.insert(inner.end(), entries.begin(), entries.end());
    if (what.model != G_TYPE_NONE) {
      const std::vector<Method> ofModel = changing(what.model);
      inner.insert(inner.end(), ofModel.begin(), ofModel.end());
    }
    for (const auto& [at, moment] : what.moments) moments.insert(outerName(outer) + " " + moment.place);
    for (const Method& method : inner) {
      const int rows = rowsTaken(method);
      for (const Kind kind : kindsFor(method, what)) {
        for (const auto& [at, moment] : what.moments) {
          // No row of the kind at that run: the call would not be made. A
          // call given one row, the row of a kind before: the same call.
          const unsigned bit = 1u << static_cast<unsigned>(kind);
          if (kind != Kind::Usual && rows > 0 && (moment.rows & bit) == 0) {
            ++unmade;
            continue;
          }
          if (kind != Kind::Usual && rows == 1 && (moment.fresh & bit) == 0) {
            ++repeated;
            continue;
          }
          pairs.push_back(Pair{outer, method, at, kind, moment.place});
        }
      }
    }
  }
  const auto inside = run(pairs, true);
  std::vector<Pair> suspects;
  std::vector<std::string> broke;
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    if (inside[i].finished()) continue;
    suspects.push_back(pairs[i]);
    broke.push_back(pairs[i].describe() + ": " + inside[i].describe());
  }
  // A control is the inner call after the outer call: one for all the
  // suspects of the same two calls.
  std::map<std::pair<Method, Method>, std::size_t> controlOf;
  std::vector<Pair> controls;
  for (const Pair& suspect : suspects) {
    if (controlOf.try_emplace({suspect.outer, suspect.inner}, controls.size()).second) controls.push_back(suspect);
  }
  const auto controlled = run(controls, false);
  std::vector<Outcome> after;
  for (const Pair& suspect : suspects) after.push_back(controlled[controlOf.at({suspect.outer, suspect.inner})]);
  Findings findings;
  findings.rule = "handler re-entry";
  // A site the census of re-entry guards already.
  findings.insteadRules = {"re-entry"};
  // A site is asked where some pair of it made its inner call.
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    if (!inside[i].finished() || inside[i].report != "not reached") findings.covered.insert(siteOf(pairs[i]));
  }
  std::map<Site, std::string> anyway;
  for (std::size_t i = 0; i < suspects.size(); ++i) {
    const Site site = siteOf(suspects[i]);
    findings.troubled.insert(site);
    if (!after[i].finished()) {
      anyway[site] = broke[i] + ", and after it too";
    } else {
      findings.misbehaving.emplace(site, broke[i]);
    }
  }
  for (const auto& entry : findings.misbehaving) anyway.erase(entry.first);
  std::size_t kinded = 0;
  for (const Pair& pair : pairs) kinded += pair.kind != Kind::Usual ? 1 : 0;
  std::cout << "handler re-entry: " << outers.size() << " methods tried (" << emitted.size() << " calls alone), "
            << running << " run the program's code (" << variants << " of them with other arguments) in "
            << places.size() << " signals and callbacks, " << pairs.size() << " calls inside them (" << kinded
            << " given arguments relative to what the run stands on, " << unmade
            << " not made: no such row at that run, " << repeated << " the same call as another) from "
            << moments.size() << " moments, " << findings.misbehaving.size() << " sites found\n";
  printSites("sites and the moments GTK broke down at", momentsOf(suspects, after));
  printSites("calls break down after the run as well", anyway);
  expectAgreement(findings);
}

}  // namespace
