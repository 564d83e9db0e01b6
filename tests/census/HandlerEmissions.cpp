#include "HandlerEmissions.hpp"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string_view>

#include "Filled.hpp"
#include "ForkedRuns.hpp"
#include "FreedPages.hpp"

namespace Census::HandlerReentry {

namespace {

// The Gtk classes and interfaces of an object, but the shared ones and
// GtkBuildable (whose methods are the builder's).
std::set<GType> ownTypes(GType type) {
  std::set<GType> types;
  for (GType t = type; t != 0; t = g_type_parent(t)) {
    if (!sharedSignals(t) && std::string_view(g_type_name(t)).substr(0, 3) == "Gtk") types.insert(t);
  }
  guint count = 0;
  GType* interfaces = g_type_interfaces(type, &count);
  for (guint i = 0; i < count; ++i) {
    if (interfaces[i] != GTK_TYPE_BUILDABLE) types.insert(interfaces[i]);
  }
  g_free(interfaces);
  return types;
}

// A tree view's store made deeper under its second row, which the view
// shows collapsed: expanded down to its last row, the view expands a row
// below the top level.
void deepen(GObject* receiver) {
  GtkTreeModel* model = shownModel(receiver);
  GtkTreeIter row;
  if (!GTK_IS_TREE_VIEW(receiver) || !GTK_IS_TREE_STORE(model) || !parentRow(model, true, &row)) return;
  GtkTreeIter child;
  while (gtk_tree_model_iter_children(model, &child, &row)) row = child;
  gtk_tree_store_insert_with_values(GTK_TREE_STORE(model), nullptr, &row, -1, 0, "grandchild", -1);
}

}  // namespace

const std::vector<Method>& methodsOn(GType type) {
  static std::map<GType, std::vector<Method>> known;
  const auto [at, added] = known.try_emplace(type);
  if (!added) return at->second;
  const std::set<GType> types = ownTypes(type);
  for (const Operation& op : gtkOperations()) {
    if (types.count(op.ownerType()) != 0 && triable(op)) at->second.push_back(Method{&op, type});
  }
  return at->second;
}

std::vector<Method> outerCandidates() {
  std::vector<Method> found;
  for (const Operation& op : gtkOperations()) {
    const GType owner = op.ownerType();
    if (owner == G_TYPE_NONE || !(G_TYPE_IS_OBJECT(owner) || G_TYPE_IS_INTERFACE(owner)) || sharedSignals(owner)) {
      continue;
    }
    if (!triable(op)) continue;
    const std::vector<GType> receivers = instancesOf(owner, 1);
    if (!receivers.empty()) found.push_back(Method{&op, receivers.front()});
  }
  return found;
}

void settle() {
  while (gtk_events_pending()) gtk_main_iteration();
}

GObject* prepared(GType type, const Method* inner, std::size_t at, const Method* guarding, Kind kind) {
  program = Program{};
  if (guarding != nullptr) {
    // The same call on a first receiver before the pages are armed loads
    // what GTK loads once (its theme, the classes' defaults, the styles of
    // what it makes), which would take the pages of many thousands of blocks.
    GObject* first = makeInstance(type);
    program.content = fill(first, programHandler);
    deepen(first);
    call(*guarding->op, first, true, guarding->variant);
    settle();
    program = Program{};
    armFreedPages();
  }
  GObject* receiver = makeInstance(type);
  program.receiver = receiver;
  program.content = fill(receiver, programHandler);
  deepen(receiver);
  program.model = shownModel(receiver);
  connectProgram(receiver);
  if (program.model != nullptr) connectProgram(G_OBJECT(program.model));
  program.inner = inner != nullptr ? inner->op : nullptr;
  program.property = inner != nullptr ? inner->property : "";
  program.at = at;
  program.kind = kind;
  // A call given the column the model sorts by finds it sorted by it.
  GtkTreeModel* walked = modelOf(receiver);
  if (kind == Kind::Same && inner != nullptr && GTK_IS_TREE_SORTABLE(walked)) {
    for (const Slot& slot : slotsOf(*inner->op)) {
      if (slot.name == "sort_column_id")
        gtk_tree_sortable_set_sort_column_id(GTK_TREE_SORTABLE(walked), 0, GTK_SORT_ASCENDING);
    }
  }
  return receiver;
}

bool sameRun(const Emitted& a, const Emitted& b) {
  return a.runs == b.runs && a.places == b.places && a.stood == b.stood;
}

namespace {

// Among a method's places, that some run was told where it stands.
constexpr const char* stoodMark = "@stood";
// A run a call is made at: "%run|rows|place".
constexpr char momentMark = '%';

std::string textOf(std::size_t at, const Moment& moment) {
  return std::string(1, momentMark) + std::to_string(at) + "|" + std::to_string(moment.rows) + "|" +
         std::to_string(moment.fresh) + "|" + moment.place;
}

// The first and the last run in each place (numbered from 1).
std::map<std::size_t, Moment> chosenMoments(const std::vector<Moment>& moments) {
  std::map<std::string, std::pair<std::size_t, std::size_t>> firstAndLast;
  for (std::size_t i = 0; i < moments.size(); ++i) {
    auto [at, added] = firstAndLast.try_emplace(moments[i].place, i + 1, i + 1);
    if (!added) at->second.second = i + 1;
  }
  std::map<std::size_t, Moment> chosen;
  for (const auto& [place, runs] : firstAndLast) {
    chosen[runs.first] = moments[runs.first - 1];
    chosen[runs.second] = moments[runs.second - 1];
  }
  return chosen;
}

// The method alone: "runs model [@stood] places... moments...".
std::string emissions(const Method& method) {
  GObject* receiver = prepared(method.receiver, nullptr, 0, nullptr);
  program.outerRunning = true;
  call(*method.op, receiver, true, method.variant);
  program.outerRunning = false;
  std::string places = program.stood ? " " + std::string(stoodMark) : "";
  for (const std::string& place : program.places) places += " " + place;
  for (const auto& [at, moment] : chosenMoments(program.moments)) {
    places += " " + textOf(at, moment);
  }
  const std::string model = program.model != nullptr ? g_type_name(G_OBJECT_TYPE(program.model)) : "-";
  return std::to_string(program.runs) + " " + model + places;
}

Emitted emittedOf(const std::string& line) {
  Emitted emitted;
  std::istringstream report(line);
  std::string model;
  report >> emitted.runs >> model;
  if (model != "-") emitted.model = g_type_from_name(model.c_str());
  for (std::string place; report >> place;) {
    if (place == stoodMark) {
      emitted.stood = true;
    } else if (place[0] == momentMark) {
      std::size_t at = 0;
      Moment moment;
      char name[256] = {};
      if (std::sscanf(place.c_str() + 1, "%zu|%u|%u|%255s", &at, &moment.rows, &moment.fresh, name) == 4) {
        moment.place = name;
        emitted.moments[at] = moment;
      }
    } else {
      emitted.places.push_back(place);
    }
  }
  return emitted;
}

// A method that loops uses all of its processor time: one that returns uses
// a tenth of this at most (0.08 s, measured on a busy machine).
constexpr std::chrono::milliseconds methodLooping(750);

// What each method of each class emits, a child a class: each method on a
// fresh receiver in turn, with the limits of a call alone, noted as it
// returns; after a method that crashed or hung the rest of its class go on
// in a child of their own.
std::map<Method, Emitted> emissionsOf(const std::set<GType>& types) {
  std::vector<std::vector<Method>> groups;
  for (GType type : types) {
    std::vector<Method> group;
    for (const Method& method : methodsOn(type)) {
      for (const int variant : variantsOf(*method.op)) group.push_back(Method{method.op, type, variant});
    }
    groups.push_back(std::move(group));
  }
  std::map<Method, Emitted> found;
  while (!groups.empty()) {
    const auto outcomes = runEach(
        groups.size(),
        [&](std::size_t g) {
          for (std::size_t i = 0; i < groups[g].size(); ++i) {
            restartLimits();
            note(std::to_string(i) + " " + emissions(groups[g][i]));
          }
          return std::string("returned");
        },
        2 * secondsPerCall, Confirm::Alone, methodLooping);
    std::vector<std::vector<Method>> rest;
    for (std::size_t g = 0; g < groups.size(); ++g) {
      for (const std::string& line : outcomes[g].notes) {
        const std::size_t space = line.find(' ');
        found[groups[g][std::stoul(line.substr(0, space))]] = emittedOf(line.substr(space + 1));
      }
      // The method after the last noted broke down alone.
      const std::size_t next = outcomes[g].notes.size() + 1;
      if (!outcomes[g].finished() && next < groups[g].size())
        rest.emplace_back(groups[g].begin() + next, groups[g].end());
    }
    groups = std::move(rest);
  }
  return found;
}

std::map<Method, Emitted> readEmissions(const std::string& path) {
  std::map<std::string, const Operation*> bySymbol;
  for (const Operation& op : gtkOperations()) bySymbol.emplace(op.symbol, &op);
  std::map<Method, Emitted> read;
  std::ifstream file(path);
  std::string line;
  while (std::getline(file, line)) {
    std::istringstream fields(line);
    std::string symbol, receiver;
    int variant = 0;
    fields >> symbol >> receiver >> variant;
    const GType type = g_type_from_name(receiver.c_str());
    if (bySymbol.count(symbol) == 0 || type == 0) continue;
    std::string rest;
    std::getline(fields, rest);
    read[Method{bySymbol[symbol], type, variant}] = emittedOf(rest);
  }
  return read;
}

}  // namespace

std::map<Method, Emitted> allEmissions() {
  std::set<GType> receivers;
  for (const Method& outer : outerCandidates()) receivers.insert(outer.receiver);
  std::map<Method, Emitted> emitted = emissionsOf(receivers);
  std::set<GType> models;
  for (const auto& [method, what] : emitted) {
    if (what.model != G_TYPE_NONE && receivers.count(what.model) == 0) models.insert(what.model);
  }
  emitted.merge(emissionsOf(models));
  return emitted;
}

void writeEmissions(const std::map<Method, Emitted>& emitted, const std::string& path) {
  const std::string written = path + ".part";
  {
    std::ofstream file(written);
    for (const auto& [method, what] : emitted) {
      file << method.op->symbol << " " << g_type_name(method.receiver) << " " << method.variant << " " << what.runs
           << " " << (what.model != G_TYPE_NONE ? g_type_name(what.model) : "-");
      if (what.stood) file << " " << stoodMark;
      for (const std::string& place : what.places) file << " " << place;
      for (const auto& [at, moment] : what.moments) file << " " << textOf(at, moment);
      file << "\n";
    }
  }
  std::rename(written.c_str(), path.c_str());
}

std::map<Method, Emitted> recordedEmissions() {
  const char* path = std::getenv("LUMO_HANDLER_EMISSIONS");
  if (path != nullptr && std::ifstream(path)) return readEmissions(path);
  return allEmissions();
}

}  // namespace Census::HandlerReentry
