// The table of guards the generator writes into the operations, as the units
// of the guards share it: the form of a row (what a guard calls, with which
// operands, and where), the makers of its operands, and the parts the table
// is made of.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace LumoGen::Guards {

// How an argument reaches a guard.
enum class As {
  Pointer,  // the wrapper's C pointer seen as `cType`, nullptr when absent
  Peeked,   // the same, a fresh wrapper's read without its first use (peeked below)
  Lent,     // the same, a fresh wrapper's none (lent below)
  Value,    // a number or a text as it is
  Enum,     // an enumeration's number
  Count,    // a list's element count, none when absent
  Given,    // whether an optional argument is given
  Result,   // the C result of the call
  Call,     // what `function` answers for `operands` (the widget held now)
  Widget,   // the wrapper's C pointer if it is a widget, nullptr otherwise
  None,     // nothing: a receiver that is no widget
  Owner,    // the widget `function` answers for the receiver part `argument` of it
  Text,     // `argument` itself, as a C++ text literal
  Literal,  // `argument` itself, as C++
};

struct Operand {
  std::string argument;
  As as = As::Value;
  std::string cType;
  std::string function;
  std::vector<Operand> operands;
};

inline Operand widget(const std::string& argument) { return {argument, As::Pointer, "GtkWidget", "", {}}; }
inline Operand widgetIfOne(const std::string& argument) { return {argument, As::Widget, "", "", {}}; }
inline Operand pointer(const std::string& argument, const std::string& cType) { return {argument, As::Pointer, cType, "", {}}; }
// The wrapper's C pointer for a guard that asks only where the object
// stands among others (its parent, the walks under way): a fresh wrapper's
// object, in no container and known to its wrapper alone, stands nowhere,
// so its pointer is read without the first use that would have the runtime
// meet it (and watch a widget) for the guard alone. Any other wrapper reads
// as a pointer does, failing where it is not usable.
inline Operand peeked(const std::string& argument, const std::string& cType) {
  return {argument, As::Peeked, cType, "", {}};
}
// The wrapper's C pointer for a guard of where a widget given to a container
// (the receiver) stands and what it holds: a fresh wrapper's widget, known
// to its wrapper alone, is in no container, no window and holds none, so
// the guard is given none (nothing to refuse) and asks GTK nothing of it,
// unless it is the receiver itself.
inline Operand lent(const std::string& argument) { return {argument, As::Lent, "GtkWidget", "", {}}; }
inline Operand value(const std::string& argument) { return {argument, As::Value, "", "", {}}; }
inline Operand enumeration(const std::string& argument) { return {argument, As::Enum, "", "", {}}; }
inline Operand count(const std::string& argument) { return {argument, As::Count, "", "", {}}; }
inline Operand given(const std::string& argument) { return {argument, As::Given, "", "", {}}; }
inline Operand result() { return {"", As::Result, "", "", {}}; }
inline Operand none() { return {"", As::None, "", "", {}}; }
inline Operand text(const std::string& literal) { return {literal, As::Text, "", "", {}}; }
inline Operand literal(const std::string& expression) { return {expression, As::Literal, "", "", {}}; }
// The widget a part of it (`receiver`, seen as `cType`) belongs to, as
// `getter` answers; none while the part is made.
inline Operand ownerOf(const std::string& receiver, const std::string& cType, const std::string& getter) {
  return {receiver, As::Owner, cType, "::" + getter, {}};
}
inline Operand call(const std::string& function, std::vector<Operand> operands) {
  return {"", As::Call, "", function, std::move(operands)};
}

enum class Placement {
  Before,      // a refusal before anything reaches GTK
  After,       // a note after the call, for a later refusal
  Instead,     // `function` is called in place of GTK's own
  LentResult,  // the result is taken with a reference of the binding's own
  Kept,        // an argument GTK keeps without a reference: the receiver holds one
  Setting,     // a property's setter and construction value
  Clearing,    // a property's clear accessor
  Extent,      // an object `function` made before the call and kept for its extent
};

struct Guard {
  std::string identifier;  // the C identifier, or "CType:property-name"
  std::string rule;        // what the tests call its kind; empty for a note
  std::string argument;    // the guarded GIR parameter, or "-"
  std::string function;    // a function of Lumo::Gtk::Guards, or a C function for Instead
  std::vector<Operand> operands;
  Placement placement = Placement::Before;
  // The guard lets through the widget the receiver holds in that place
  // given again, or its own member moved within it, as GTK takes them.
  bool twin = false;
  // rule "re-entry": the runs the operation is refused in, by their names in
  // the library's Guards::runIdentifiers (a C identifier, mostly)
  std::vector<std::string> inside = {};
  // ... and what the operation frees, moves or replaces there: a maker of
  // Guards::Touch and its two pointers and number; none for everything.
  std::vector<Operand> touch = {};
  // The guard lets through a member in no container that says nothing of
  // one, as GTK passes it by.
  bool loose = false;
  // Rules the same call refuses by as well, each with its argument: one pass
  // over arguments that share what it asks (a store's columns).
  std::vector<std::pair<std::string, std::string>> also = {};
  // The guard judges only while a run is under way: a call outside any run
  // pays the test alone, not its operands.
  bool insideRuns = false;
  // The guarded argument is a widget the receiver takes as its child, with
  // a reference of its own, and destroys with itself: a fresh wrapper's
  // widget is lent to GTK unmet (Guards::lodgedPointerOf), and the guard
  // asks nothing of it (lent).
  bool lodges = false;
};

// An operation GTK cannot run on a receiver from inside the run of one of
// `runs` on it when it frees, moves or replaces what the run stands on:
// `touch` (a maker of Guards::Touch and its operands) says what it does,
// none for everything the run walks.
inline Guard refusedInside(const std::string& identifier, std::vector<std::string> runs,
                           const std::string& rule = "re-entry", std::vector<Operand> touch = {}) {
  Guard guard{identifier, rule, "-", "RunningCall", {pointer("self", "GObject")}, Placement::Extent};
  guard.inside = std::move(runs);
  guard.touch = std::move(touch);
  return guard;
}

// What operations touch of what runs stand on.
inline std::vector<Operand> touching(const std::string& maker, Operand first, Operand second = literal("nullptr"),
                                     Operand number = literal("0")) {
  return {literal("Guards::" + maker), std::move(first), std::move(second), std::move(number)};
}

// The cells a store's write gives, at the address the makers of touches
// take: several (`set_valuesv`) or one (`set_value`) of the row `iter`.
inline Operand cellsWritten() {
  return call("Guards::addressOf",
              {call("Guards::cellsOf", {pointer("iter", "GtkTreeIter"), value("columns"), value("values")})});
}
inline Operand cellWritten() {
  return call("Guards::addressOf",
              {call("Guards::cellOf", {pointer("iter", "GtkTreeIter"), value("column"), value("value")})});
}

// The whole table, made once, in the order its guards are written.
const std::vector<Guard>& table();

// What each run stands on, by its C identifier (GuardReentries.cpp).
const std::vector<std::pair<std::string, Operand>>& standings();

// The parts of the table, appended in this order: the receivers GTK has
// destroyed, the widgets containers adopt, the menus attached and the cycles
// refused (GuardAdoptions.cpp); the other refusals and notes of operations
// and properties (GuardRefusals.cpp); the operations refused inside runs,
// and inside them through the program's handlers (GuardReentries.cpp).
void addAdoptions(std::vector<Guard>& table);
// The iterators of stores that name no row any more (GuardGoneRows.cpp).
void addGoneRows(std::vector<Guard>& table);
void addRefusals(std::vector<Guard>& table);
void addReentries(std::vector<Guard>& table);
void addHandlerReentries(std::vector<Guard>& table);
// The functions of rows GTK calls from inside its own work, each call a run
// (GuardFunctionRuns.cpp).
void addFunctionRuns(std::vector<Guard>& table);

}  // namespace LumoGen::Guards
