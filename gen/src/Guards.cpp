#include "Guards.hpp"

#include <algorithm>
#include <set>
#include <vector>
#include <sstream>

#include "GuardMakers.hpp"
#include "GuardTable.hpp"
#include "Text.hpp"

namespace LumoGen::Guards {

namespace {

std::vector<Guard> makeTable() {
  std::vector<Guard> table;
  addAdoptions(table);
  addGoneRows(table);
  addRefusals(table);
  addReentries(table);
  addHandlerReentries(table);
  addFunctionRuns(table);
  for (const char* identifier : {
           "gtk_cell_accessible_parent_activate", "gtk_cell_accessible_parent_edit",
           "gtk_cell_accessible_parent_expand_collapse", "gtk_cell_accessible_parent_get_cell_area",
           "gtk_cell_accessible_parent_get_cell_extents", "gtk_cell_accessible_parent_get_cell_position",
           "gtk_cell_accessible_parent_get_child_index", "gtk_cell_accessible_parent_get_column_header_cells",
           "gtk_cell_accessible_parent_get_renderer_state", "gtk_cell_accessible_parent_grab_focus"}) {
    table.push_back(cellOfThisParent(identifier));
  }
  return table;
}

}  // namespace

const std::vector<Guard>& table() {
  static const std::vector<Guard> guards = makeTable();
  return guards;
}

namespace {

std::set<std::string>& applied() {
  static std::set<std::string> lines;
  return lines;
}

// The argument through which an adoption guard refuses a cycle: of the two
// widgets it compares, the one that is not the receiver ("-" for a
// property's value). Empty for a guard that has no receiver to compare with,
// and for a widget placed later (a row's header, which the list box places
// from its header function), where no call of its own makes the cycle.
std::string cycleArgument(const Guard& guard) {
  static const std::set<std::string> climbing{"refuseUnadoptableWidget", "refuseUnattachableMenu",
                                              "refuseMoveIntoItself"};
  if (climbing.count(guard.function) == 0 || guard.rule != "adopt" || guard.operands.size() < 2 ||
      guard.operands[0].as == As::None) {
    return "";
  }
  const Operand& first = guard.operands[0];
  const Operand& other = first.argument == "self" || first.argument == "object" ? guard.operands[1] : first;
  return other.argument == "value" ? "-" : other.argument;
}

void noteApplied(const Guard& guard) {
  // A re-entry is refused per run.
  for (const std::string& run : guard.inside) applied().insert(guard.identifier + "\t" + guard.rule + "\t" + run);
  if (!guard.rule.empty() && guard.inside.empty()) {
    applied().insert(guard.identifier + "\t" + guard.rule + "\t" + guard.argument);
  }
  for (const auto& [rule, argument] : guard.also) applied().insert(guard.identifier + "\t" + rule + "\t" + argument);
  if (guard.twin) applied().insert(guard.identifier + "\ttwin\t" + guard.argument);
  if (guard.loose) applied().insert(guard.identifier + "\tloose\t" + guard.argument);
  if (const std::string argument = cycleArgument(guard); !argument.empty()) {
    applied().insert(guard.identifier + "\tcycle\t" + argument);
  }
}

std::string expression(const Operand& operand, const std::string& result, const ArgumentName& argument) {
  switch (operand.as) {
    case As::Pointer: return "Guards::pointerOf<::" + operand.cType + ">(" + argument(operand.argument) + ")";
    case As::Peeked: return "Guards::peekedPointerOf<::" + operand.cType + ">(" + argument(operand.argument) + ")";
    case As::Lent:
      return "Guards::lentPointerOf<::" + operand.cType + ">(" + argument(operand.argument) + ", " + argument("self") +
             ")";
    case As::Value: return argument(operand.argument);
    case As::Enum: return argument(operand.argument) + ".fromEnum()";
    case As::Count: return "Guards::countOf(" + argument(operand.argument) + ")";
    case As::Given: return "Guards::isGiven(" + argument(operand.argument) + ")";
    case As::Widget: return "Guards::widgetIfOne(" + argument(operand.argument) + ")";
    case As::Result: return result;
    case As::None: return "nullptr";
    case As::Text: return Text::quote(operand.argument);
    case As::Literal: return operand.argument;
    case As::Owner:
      return operand.function + "(Guards::pointerOf<::" + operand.cType + ">(" + argument(operand.argument) + "))";
    case As::Call: break;
  }
  std::string out = operand.function + "(";
  for (std::size_t i = 0; i < operand.operands.size(); ++i) {
    out += (i ? ", " : "") + expression(operand.operands[i], result, argument);
  }
  return out + ")";
}

// `Guards::function("operation", operands...);`, or without the operation
// for a note.
// The same with the operation as a C++ expression (empty for none).
std::string statementNaming(const Guard& guard, const std::string& operation, const std::string& result,
                            const ArgumentName& argument) {
  std::vector<std::string> parts;
  if (!operation.empty()) parts.push_back(operation);
  for (const Operand& operand : guard.operands) parts.push_back(expression(operand, result, argument));
  std::string out = std::string(guard.insideRuns ? "if (Guards::runsUnderWay()) [[unlikely]] " : "") + "Guards::" +
                    guard.function + "(";
  for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? ", " : "") + parts[i];
  return out + ");";
}

std::string statement(const Guard& guard, const std::string& operation, const std::string& result,
                      const ArgumentName& argument) {
  return statementNaming(guard, operation.empty() ? "" : Text::quote(operation), result, argument);
}

std::vector<std::string> statements(const std::string& identifier, Placement placement, const std::string& operation,
                                    const std::string& result, const ArgumentName& argument) {
  std::vector<std::string> out;
  for (const Guard& guard : table()) {
    if (guard.identifier != identifier || guard.placement != placement) continue;
    noteApplied(guard);
    out.push_back(statement(guard, guard.rule.empty() ? "" : operation, result, argument));
  }
  return out;
}

const Guard* find(const std::string& identifier, Placement placement) {
  for (const Guard& guard : table()) {
    if (guard.identifier == identifier && guard.placement == placement) return &guard;
  }
  return nullptr;
}

std::string sameName(const std::string& name) { return name; }

// The setter's refusals of `property` as a construction value meets them:
// a value under construction has no receiver, and holds no widget yet, so
// nothing to have been destroyed. Noted as applied unless `note` is false.
std::vector<Guard> constructingGuards(const std::string& property, bool note = true) {
  std::vector<Guard> out;
  for (const Guard& guard : table()) {
    if (guard.identifier != property || guard.placement != Placement::Setting) continue;
    if (guard.rule == "destroyed") continue;
    Guard constructing = guard;
    std::erase_if(constructing.operands, [](const Operand& operand) { return operand.as == As::Call; });
    for (Operand& operand : constructing.operands) {
      if (operand.argument == "object") operand = none();
    }
    if (note) noteApplied(guard);
    out.push_back(std::move(constructing));
  }
  return out;
}

// The operands of a refusal's Guards::TouchOf: braced, or empty braces for
// everything.
std::string touchOf(const Guard& guard, const ArgumentName& argument) {
  std::string out;
  for (const Operand& operand : guard.touch) out += (out.empty() ? "" : ", ") + expression(operand, "", argument);
  return "{" + out + "}";
}

std::string quotedList(const std::vector<std::string>& names) {
  std::string list;
  for (const std::string& name : names) list += (list.empty() ? "" : ", ") + Text::quote(name);
  return list;
}

// A refusal inside runs, whose arguments (what the call touches) are worked
// out only while a run is under way: a call outside any run pays the test
// alone. The runs are named as GTK names them, and the compiler makes of
// the names a set of kinds (Guards::RunKinds), so that the judgement
// compares no name.
// `notes`: this refusal tells the judgement's records of the runs what
// the call touches (Guards::CallNoted), once a call.
std::string refusalInsideRuns(const std::string& operation, const std::string& receiver, const Guard& guard,
                              const ArgumentName& argument, bool notes) {
  return "if (Guards::runsUnderWay()) [[unlikely]] Guards::refuseInsideRunsUnderWay(" + operation + ", " + receiver +
         ", {" + quotedList(guard.inside) + "}, " + touchOf(guard, argument) +
         (notes ? "" : ", Guards::CallNoted::Elsewhere") + ");";
}

// Whether a refusal inside runs is one inside GTK's own runs, not only
// inside functions the program gave GTK (named "function:argument").
bool insideGtkRuns(const Guard& guard) {
  return std::any_of(guard.inside.begin(), guard.inside.end(),
                     [](const std::string& run) { return run.find(':') == std::string::npos; });
}

// The refusals of an operation inside the runs it breaks: `if
// (Guards::runsUnderWay()) ...;`, each where it applies.
std::vector<std::string> refusalsInsideRuns(const std::string& identifier, const std::string& operation,
                                            const std::string& receiver, const ArgumentName& argument) {
  std::vector<std::string> out;
  std::vector<const Guard*> guards;
  for (const Guard& guard : table()) {
    if (guard.placement != Placement::Extent || guard.identifier != identifier) continue;
    noteApplied(guard);
    guards.push_back(&guard);
  }
  // The first refusal inside GTK's own runs judges the call whenever a run
  // whose records are kept is under way, and tells those records of it;
  // the others leave it to that one. One inside given functions alone
  // judges only while such a function runs: without one inside GTK's runs,
  // each tells the records.
  const auto noting = std::find_if(guards.begin(), guards.end(), [](const Guard* guard) { return insideGtkRuns(*guard); });
  for (auto guard = guards.begin(); guard != guards.end(); ++guard) {
    const bool notes = noting == guards.end() || guard == noting;
    out.push_back(refusalInsideRuns(operation, receiver, **guard, argument, notes));
  }
  return out;
}

std::vector<std::string> runningCalls(const std::string& identifier, const std::string& operation,
                                      const ArgumentName& argument) {
  return refusalsInsideRuns(identifier, Text::quote(operation), expression(pointer("self", "GObject"), "", argument),
                            argument);
}

}  // namespace

bool notesRowWritten(const std::string& identifier) {
  for (const char* write : {"gtk_list_store_set_value", "gtk_list_store_set_valuesv", "gtk_tree_store_set_value",
                            "gtk_tree_store_set_valuesv"}) {
    if (identifier == write) return true;
  }
  return false;
}

std::string runMark(const std::string& identifier, const std::string& operation, const ArgumentName& argument) {
  if (notesRowWritten(identifier)) {
    return "const Guards::RowWrite lumoWriting(" + argument("iter") + ".managedPtr());";
  }
  // A run is what some refusal is made inside of, or what the table says
  // stands on something.
  const bool refusedInside = std::any_of(table().begin(), table().end(), [&](const Guard& guard) {
    return guard.placement == Placement::Extent &&
           std::find(guard.inside.begin(), guard.inside.end(), identifier) != guard.inside.end();
  });
  const bool stands = std::any_of(standings().begin(), standings().end(),
                                  [&](const auto& row) { return row.first == identifier; });
  if (!refusedInside && !stands) return "";
  Operand standing = call("Guards::standingOnEverything", {});
  for (const auto& [run, stands] : standings()) {
    if (run == identifier) standing = stands;
  }
  return "const Guards::RunningCall lumoRunning(" + Text::quote(operation) + ", " + Text::quote(identifier) + ", " +
         expression(pointer("self", "GObject"), "", argument) + ", " + expression(standing, "", argument) + ");";
}

std::string runningRefusal(const std::string& setter, const std::string& operation, const std::string& value) {
  // The setter's receiver is the property's object, its other argument the
  // property's value.
  const ArgumentName argument = [&](const std::string& name) { return name == "self" ? "object" : value; };
  std::string out;
  for (const std::string& refusal :
       refusalsInsideRuns(setter, operation, "Guards::pointerOf<::GObject>(object)", argument)) {
    out += std::string(out.empty() ? "" : "\n  ") + refusal;
  }
  return out;
}

std::vector<std::string> callsBefore(const std::string& cIdentifier, const std::string& operation,
                                     const ArgumentName& argument) {
  std::vector<std::string> out = statements(cIdentifier, Placement::Before, operation, "", argument);
  for (std::string& running : runningCalls(cIdentifier, operation, argument)) out.push_back(std::move(running));
  return out;
}

std::vector<std::string> callsAfter(const std::string& cIdentifier, const std::string& result,
                                    const ArgumentName& argument) {
  std::vector<std::string> out = statements(cIdentifier, Placement::After, "", result, argument);
  for (std::string& kept : statements(cIdentifier, Placement::Kept, "", result, argument)) {
    out.push_back(std::move(kept));
  }
  return out;
}

std::string replacement(const std::string& cIdentifier) {
  const Guard* guard = find(cIdentifier, Placement::Instead);
  if (guard == nullptr) return "";
  noteApplied(*guard);
  return guard->function;
}

bool lendsResult(const std::string& cIdentifier) {
  const Guard* guard = find(cIdentifier, Placement::LentResult);
  if (guard != nullptr) noteApplied(*guard);
  return guard != nullptr;
}

bool lodges(const std::string& cIdentifier, const std::string& argument) {
  for (const Guard& guard : table()) {
    if (guard.lodges && guard.identifier == cIdentifier && guard.argument == argument) return true;
  }
  return false;
}

std::vector<std::string> propertyCalls(const std::string& property, const std::string& accessor, Access access) {
  if (access == Access::Clearing) return statements(property, Placement::Clearing, accessor, "", sameName);
  if (access == Access::Setting) return statements(property, Placement::Setting, accessor, "", sameName);
  std::vector<std::string> out;
  for (const Guard& guard : constructingGuards(property)) out.push_back(statement(guard, accessor, "", sameName));
  return out;
}

std::vector<std::string> propertyValueCalls(const std::string& property, const std::string& operation,
                                            Access access) {
  std::vector<std::string> out;
  if (access == Access::Constructing) {
    for (const Guard& guard : constructingGuards(property, false)) {
      out.push_back(statementNaming(guard, operation, "", sameName));
    }
  }
  for (const Guard& guard : table()) {
    if (guard.identifier != property || guard.rule.empty()) continue;
    if (access == Access::Setting && guard.placement == Placement::Setting) {
      out.push_back(statementNaming(guard, operation, "", sameName));
    }
    // A clear by name, or a construction given NULL, meets the refusal of the
    // clear accessor, which a property whose setter takes no NULL lacks.
    if (guard.placement == Placement::Clearing && guard.rule == "clear") {
      noteApplied(guard);
      out.push_back("Guards::refuseClearingValue(" + operation + ", value);");
    }
  }
  return out;
}

std::string keeperOf(const std::string& property) {
  const Guard* guard = find(property, Placement::Kept);
  if (guard == nullptr) return "";
  noteApplied(*guard);
  return "Lumo::Gtk::Guards::" + guard->function;
}

bool refusesEveryClear(const std::string& property) {
  for (const Guard& guard : table()) {
    if (guard.identifier == property && guard.placement == Placement::Clearing && guard.rule == "clear") return true;
  }
  return false;
}

void recordCheck(const std::string& cIdentifier, const std::string& rule, const std::string& argument) {
  applied().insert(cIdentifier + "\t" + rule + "\t" + argument);
}

std::string appliedTable() {
  std::ostringstream out;
  for (const std::string& line : applied()) out << line << "\n";
  return out.str();
}

}  // namespace LumoGen::Guards
