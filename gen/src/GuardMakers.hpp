// The makers of the guards of each kind the table's rows are written in, and
// the rows themselves as plain data: a row names one of these makers by its
// form, with its texts.
#pragma once

#include <string>
#include <vector>

#include "GuardTable.hpp"

namespace LumoGen::Guards {

// A widget the receiver adopts; `current`, if given, is the one it holds in
// that place now, which GTK takes again unchanged.
inline Guard adopt(const std::string& identifier, const std::string& argument) {
  return {identifier, "adopt", argument, "refuseUnadoptableWidget", {widget("self"), widget(argument)}};
}
inline Guard adoptAgain(const std::string& identifier, const std::string& argument, Operand current) {
  Guard guard = adopt(identifier, argument);
  guard.operands.push_back(std::move(current));
  guard.twin = true;
  return guard;
}
// A widget the receiver takes as its child and destroys with itself (a
// census in C of the operations adopting one, each container destroyed with
// its child: all of Form::Adopt's, a notebook's pages and tab labels): the
// guard asks only where the widget stands and what it holds, nothing for a
// fresh one, and the call lends a fresh one to GTK unmet.
inline Guard lodging(const std::string& identifier, const std::string& argument) {
  Guard guard = adopt(identifier, argument);
  guard.operands[1] = lent(argument);
  guard.lodges = true;
  return guard;
}
// The same, with the current one read by a getter of the receiver.
inline Guard adoptAgainFrom(const std::string& identifier, const std::string& argument, const std::string& getter,
                            const std::string& receiverType) {
  return adoptAgain(identifier, argument, call("::" + getter, {pointer("self", receiverType)}));
}

// A guard that refuses no widget for having a parent: it lets the twins
// through as they are.
inline Guard twice(Guard guard) {
  guard.twin = true;
  return guard;
}

// A menu attached to the item it is given to: the one attached there now
// passes. `getter`, if given, reads the menu the receiver shows now, for a
// receiver that attaches it to a widget of its own.
inline Guard attachMenu(const std::string& identifier, const std::string& argument, const std::string& getter = "",
                        const std::string& receiverType = "") {
  Guard guard{identifier, "adopt", argument, "refuseUnattachableMenu", {widget("self"), widget(argument)}};
  if (!getter.empty()) guard.operands.push_back(call("::" + getter, {pointer("self", receiverType)}));
  guard.twin = true;
  return guard;
}

// A property whose setter adopts its value: the receiver is `object`.
inline Guard adoptValue(const std::string& property, const std::string& getter = "", const std::string& receiverType = "") {
  Guard guard{property, "adopt", "-", "refuseUnadoptableWidget", {widget("object"), widget("value")}, Placement::Setting};
  if (!getter.empty()) guard.operands.push_back(call("::" + getter, {pointer("object", receiverType)}));
  guard.twin = !getter.empty();
  return guard;
}
inline Guard attachMenuValue(const std::string& property, const std::string& getter = "", const std::string& receiverType = "") {
  Guard guard{property, "adopt", "-", "refuseUnattachableMenu", {widget("object"), widget("value")}, Placement::Setting};
  if (!getter.empty()) guard.operands.push_back(call("::" + getter, {pointer("object", receiverType)}));
  guard.twin = true;
  return guard;
}

inline Guard emptyPath(const std::string& identifier) {
  return {identifier, "empty-path", "path", "refuseEmptyPath", {pointer("path", "GtkTreePath")}};
}

// A member of the receiver's, refused only when it is another's or says it
// is selected: GTK passes by one in no container that says it is not.
inline Guard selectedMember(const std::string& identifier, const std::string& argument) {
  Guard guard{identifier, "member", argument, "refuseForeignSelected", {widget("self"), widget(argument)}};
  guard.loose = true;
  return guard;
}

inline Guard cellOfThisParent(const std::string& identifier) {
  return {identifier, "member", "cell", "refuseForeignCell", {pointer("self", "AtkObject"), pointer("cell", "AtkObject")}};
}

inline Guard refusal(const std::string& identifier, const std::string& rule, const std::string& argument,
                     const std::string& function, std::vector<Operand> operands) {
  return {identifier, rule, argument, function, std::move(operands)};
}

// A store's cell setters: the columns they are given, and in the same pass
// the values for them.
inline Guard storeCells(const std::string& identifier) {
  Guard guard = refusal(identifier, "range", "columns", "refuseForeignColumns",
                        {pointer("self", "GtkTreeModel"), value("columns"), value("values")});
  guard.also = {{"cell", "values"}};
  return guard;
}
inline Guard storeCell(const std::string& identifier) {
  Guard guard = refusal(identifier, "range", "column", "refuseUnstorableValue",
                        {pointer("self", "GtkTreeModel"), value("column"), value("value")});
  guard.also = {{"cell", "value"}};
  return guard;
}

// A widget a file chooser shows beside its files: the chooser may be no
// widget (the native one), and holds the widget in an inner box.
inline Guard chooserWidget(const std::string& identifier, const std::string& argument, const std::string& getter) {
  Guard guard = refusal(identifier, "adopt", argument, "refuseUnadoptableWidget",
                        {widgetIfOne("self"), widget(argument), call("::" + getter, {pointer("self", "GtkFileChooser")})});
  guard.twin = true;
  return guard;
}

// An enumeration argument, refused for a number that is none of its values;
// `getType` is the C function of the enumeration's type. `rule` is
// "enumeration" where GTK keeps the number and fails on it later (the census
// of enumerations finds those), "range" where it indexes by it at once.
inline Guard undefinedValue(const std::string& identifier, const std::string& argument, const std::string& getType,
                            const std::string& rule = "enumeration") {
  return {identifier, rule, argument, "refuseUndefinedValue", {call("::" + getType, {}), enumeration(argument)}};
}
// The same for the property that setter writes, typed, by name and at
// construction: the value tells its enumeration.
inline Guard undefinedPropertyValue(const std::string& property) {
  return {property, "enumeration", "-", "refuseUndefinedMember", {value("value")}, Placement::Setting};
}

// An operation GTK crashes in on a receiver it has destroyed.
inline Guard destroyed(const std::string& identifier) {
  return {identifier, "destroyed", "-", "refuseDestroyed", {pointer("self", "GObject")}};
}
// The same on a receiver that may be an accessible, refused where its
// widget is gone.
inline Guard destroyedOrOrphaned(const std::string& identifier) {
  Guard guard = destroyed(identifier);
  guard.function = "refuseDestroyedOrOrphanedAccessible";
  return guard;
}
// The same for a property's setter.
inline Guard destroyedValue(const std::string& property) {
  Guard guard = destroyed(property);
  guard.operands = {pointer("object", "GObject")};
  guard.placement = Placement::Setting;
  return guard;
}

// An object argument GTK keeps without a reference of its own: the receiver
// (`receiver`, the result for a constructor) holds one under `place` until
// it is finalised.
inline Guard kept(const std::string& identifier, const std::string& argument, Operand receiver, const std::string& place) {
  return {identifier, "keep-alive", argument, "keepWithReceiver",
          {std::move(receiver), pointer(argument, "GObject"), text(place)}, Placement::Kept};
}
// The same for a property's object, however it is given: the runtime hands
// every write and construction of the property to the keeper.
inline Guard keptValue(const std::string& property) {
  return {property, "keep-alive", "-", "keepPropertyObject", {}, Placement::Kept};
}

// An accel label given a closure or an accel widget: the group of the
// closure it shows then, which GTK connects to without a reference, is
// watched and kept while a label is connected to it (ShownAccelGroups.hpp);
// the same for its property's object, however it is given.
inline Guard shownGroup(const std::string& identifier) {
  return {identifier, "shown-group", "-", "keepShownAccelGroup", {pointer("self", "GtkAccelLabel")}, Placement::Kept};
}
inline Guard shownGroupValue(const std::string& property) {
  return {property, "shown-group", "-", "keepShownAccelGroupOf", {}, Placement::Kept};
}
// A group an accel label may connect to through the receiver (`receiver`,
// the result for a constructor): watched, and kept only while such a label
// is connected to it once its other holders let go; the same for its
// property's object.
inline Guard givenGroup(const std::string& identifier, const std::string& argument, Operand receiver) {
  return {identifier, "shown-group", argument, "keepAccelGroupWith",
          {std::move(receiver), pointer(argument, "GObject")}, Placement::Kept};
}
// The same for an accelerator added: the groups given before stay as they are.
inline Guard addedGroup(const std::string& identifier, const std::string& argument, Operand receiver) {
  return {identifier, "shown-group", argument, "keepAcceleratorGroup",
          {std::move(receiver), pointer(argument, "GObject")}, Placement::Kept};
}
// An accelerator taken away: the groups kept for the receiver are looked at again.
inline Guard followedGroups(const std::string& identifier, Operand receiver) {
  return {identifier, "shown-group", "-", "followGivenAccelGroups", {std::move(receiver)}, Placement::Kept};
}
inline Guard givenGroupValue(const std::string& property) {
  return {property, "shown-group", "-", "keepAccelGroupValue", {}, Placement::Kept};
}

inline Guard clearing(const std::string& property) {
  return {property, "clear", "-", "refuseClearing", {}, Placement::Clearing};
}

// A store's change judged by who has heard the row signal the program's
// handler runs from: `change` names it (a Guards::StoreChange), `row`,
// `other` and `position` the arguments that tell where it falls (a number
// stands for itself; none, for nothing).
inline Guard unheardChange(const std::string& identifier, const std::string& change, const std::string& row,
                           const std::string& other, const std::string& position) {
  const auto iter = [](const std::string& name) {
    return name.empty() ? literal("nullptr") : pointer(name, "GtkTreeIter");
  };
  const bool number = position.empty() || position.find_first_not_of("-0123456789") == std::string::npos;
  // The cells a write writes, as the filters' judgement reads them too.
  const auto written = [&]() {
    return change == "CellWrite" ? call("Guards::cellOf", {iter(row), value("column"), value("value")})
                                 : call("Guards::cellsOf", {iter(row), value("columns"), value("values")});
  };
  const bool writes = change == "CellWrite" || change == "CellsWrite" || change == "FilledInsertion";
  // A removal tells whether its iterator is the one GTK lent the running
  // handler; a reordering into an order, the order.
  const Operand changed = change == "Removal" ? call("Guards::removalBy", {value(row)})
                                              : literal("Guards::StoreChange::" + change);
  Guard guard{identifier, "unheard", "-", "refuseChangeBeforeListeners",
              {pointer("self", "GObject"), changed, iter(row),
               change == "Sorting"        ? call("Guards::addressOf", {enumeration(other)})
               : writes                   ? call("Guards::addressOf", {written()})
               : change == "ReorderingTo" ? call("Guards::addressOf", {value("new_order")})
                                          : iter(other),
               number ? literal(position.empty() ? "-1" : position) : value(position)}};
  guard.insideRuns = true;
  return guard;
}

// The same for a drag's change, which names its row by a path (and the
// row it copies in by the drag's data).
inline Guard unheardDrag(const std::string& identifier, const std::string& change, const std::string& path,
                         const std::string& data) {
  Guard guard{identifier, "unheard", "-", "refuseChangeBeforeListeners",
              {pointer("self", "GObject"), literal("Guards::StoreChange::" + change), pointer(path, "GtkTreePath"),
               data.empty() ? literal("nullptr") : pointer(data, "GtkSelectionData"), literal("-1")}};
  guard.insideRuns = true;
  return guard;
}

// A row of the table as plain data, which the compiler lays out as it stands
// rather than building every guard in one function: the form of one of the
// makers above with its texts, or, for a guard of operands of its own, a
// function that makes it.
enum class Form {
  Made, Destroyed, DestroyedOrOrphaned, DestroyedValue, Adopt, AdoptAgainFrom, EmptyPath, Clearing, UndefinedValue,
  AdoptValue, AttachMenuValue, AttachMenu, UndefinedPropertyValue, KeptValue, SelectedMember, StoreCells, StoreCell,
  ChooserWidget, UnheardChange, ShownGroup, ShownGroupValue, GivenGroupValue,
};

struct Row {
  Form form = Form::Made;
  const char* first = nullptr;
  const char* second = nullptr;
  const char* third = nullptr;
  const char* fourth = nullptr;
  const char* fifth = nullptr;
  Guard (*make)() = nullptr;
};

inline std::string textOf(const char* value) { return value == nullptr ? std::string() : std::string(value); }

inline Guard guardOf(const Row& row) {
  const std::string a = textOf(row.first), b = textOf(row.second), c = textOf(row.third), d = textOf(row.fourth),
                    e = textOf(row.fifth);
  switch (row.form) {
    case Form::Made: return row.make();
    case Form::Destroyed: return destroyed(a);
    case Form::DestroyedOrOrphaned: return destroyedOrOrphaned(a);
    case Form::DestroyedValue: return destroyedValue(a);
    case Form::Adopt: return lodging(a, b);
    case Form::AdoptAgainFrom: return adoptAgainFrom(a, b, c, d);
    case Form::EmptyPath: return emptyPath(a);
    case Form::Clearing: return clearing(a);
    case Form::UndefinedValue: return row.fourth == nullptr ? undefinedValue(a, b, c) : undefinedValue(a, b, c, d);
    case Form::AdoptValue: return adoptValue(a, b, c);
    case Form::AttachMenuValue: return attachMenuValue(a, b, c);
    case Form::AttachMenu: return attachMenu(a, b, c, d);
    case Form::UndefinedPropertyValue: return undefinedPropertyValue(a);
    case Form::KeptValue: return keptValue(a);
    case Form::SelectedMember: return selectedMember(a, b);
    case Form::StoreCells: return storeCells(a);
    case Form::StoreCell: return storeCell(a);
    case Form::ChooserWidget: return chooserWidget(a, b, c);
    case Form::UnheardChange: return unheardChange(a, b, c, d, e);
    case Form::ShownGroup: return shownGroup(a);
    case Form::ShownGroupValue: return shownGroupValue(a);
    case Form::GivenGroupValue: return givenGroupValue(a);
  }
  return row.make();
}

}  // namespace LumoGen::Guards
