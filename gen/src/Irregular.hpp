// What single operations and types do that their GIR description does not
// say: lists GTK keeps though they are lent, references GTK takes itself
// though the argument is handed over, results GTK leaves unset or NULL on
// failure, records GTK follows unchecked. One table holds all of it, a row
// per C identifier; the common marshalling reads an operation's row before
// it writes the operation. The refusals are the guards'.
#pragma once

#include <string>
#include <vector>

#include "Model.hpp"

namespace LumoGen::Irregular {

// The columns of a row. A row names an operation (by its C function) or a
// type (by its C type); every column it leaves out says that GTK does what
// the GIR says.
struct Departures {
  // --- Operations ---

  // A list argument GTK keeps as it is given (a radio group it prepends to),
  // though the GIR lends it: handed over, never freed.
  bool keepsList = false;
  // A list argument the GIR hands over that GTK only copies (the default
  // icons) or only reads the first member of (the labelled radio menu item
  // constructors): freed after the call.
  bool copiesList = false;
  // An object argument the GIR hands over although GTK sinks or refs it
  // itself: passed without an extra reference, the wrapper keeps its own.
  bool refsObject = false;
  // Out arguments (GIR names) GTK leaves unset when the call answers false:
  // optional, though the GIR does not say so.
  std::vector<std::string> outMayBeUnset;
  // Out texts (GIR names) GTK leaves NULL when the call answers false, where
  // the GIR gives them as plain: then the empty text, the answer that there
  // is none; on true, a NULL is still the failure the operation names.
  std::vector<std::string> outEmptyWhenFalse;
  // Out arguments (GIR names) the GIR marks allow-none (the caller may pass
  // no cell) that GTK writes on every successful call: plain values, whose
  // NULL is reported naming the operation.
  std::vector<std::string> outAlwaysWritten;
  // A record the caller allocates (GIR name) that the overrides mark
  // nullable although it is always allocated: given as optional.
  std::string optionalCallerAllocated;
  // A list result whose elements GTK may give as NULL although a NULL
  // element means something: its elements are optional.
  bool listHoldsNull = false;
  // A result array GTK counts in an out cell and gives as NULL with a count
  // of 0 when there is nothing to list: the empty list, not a failure.
  bool countedResultMayBeEmpty = false;
  // A pointer array result GTK gives as NULL when it has none to list,
  // though the GIR does not say it may be NULL: the empty list, not a
  // failure.
  bool nullArrayIsEmpty = false;
  // For such a counted result, the condition (naming arguments as below)
  // under which a NULL is still the failure; empty where NULL with a count
  // of 0 always lists none.
  std::string unsetResultCondition;
  // The expression that makes the value GTK fills, with `$` for the
  // operation's name as a C++ text literal. This text and the others here
  // that are C++ name the arguments by their GIR names in braces ("{iter}"):
  // the generator refuses a function that lacks one.
  // Empty where a zero-filled value does.
  std::string filledValue;
  // The parent iterator (a C expression, "nullptr" for the top level)
  // whose children the `new_order`
  // argument must be a permutation of: GTK compares only its length.
  std::string permutesChildrenOf;
  // A handler GTK calls again after the call, though its scope says once:
  // kept with the receiver until it is given the next one.
  bool handlerKeptOnInstance = false;
  // A handler GTK keeps for good, whatever its scope says.
  bool handlerKeptForever = false;
  // The argument (its C++ name) without which GTK neither keeps a notified
  // handler it is given nor ever calls its destroy notify: when it is absent
  // the binding releases the handler after the call.
  std::string handlerKeptOnlyWith;
  // An operation that reads nothing through its records, so may be given
  // ones never filled in although their type has an `unfilledRefusal`.
  bool acceptsUnfilledRecords = false;
  // Why the program cannot ask first, for a result GTK gives as NULL in
  // ordinary use though the GIR does not mark it nullable, where the NULL
  // answers what is at a point or position, GTK's own passing state or what
  // GTK itself keeps (no tool item at a point, nothing selected, no cell
  // being edited, the adjustment a list box's parent gave it): that result is
  // optional, and so is the read of the property it gets. Empty for every
  // other result.
  std::string resultMayBeNull;
  // What a NULL means and how the program asks first ("what it means; how to
  // ask"), for a result GTK may give as NULL that stays a failure naming the
  // operation: a value the program sets itself or can ask about through
  // another operation. The result stays as the GIR gives it; the failure's
  // message, and that of the read of the property the operation gets, says
  // this after the failure, and the guide and the census read the row.
  std::string resultNullFails;

  // --- Types ---

  // What is wrong with a zero-filled record of this type given to an
  // operation: a record GTK fills in before any use and then follows
  // without a check. Empty where a record of none is harmless.
  std::string unfilledRefusal;
  // The C getter of the group list of radio group members of this type, for
  // a list GTK adopts as a group: GTK is handed the group's own list.
  std::string radioGroupGetter;
  // A record every instance of which is GTK's own for the life of the
  // program, known by its address: one GTK lends is wrapped as a view, not
  // copied, so that what is done through it reaches GTK's structure and GTK
  // never points at a copy the binding frees.
  bool keptByGtk = false;
  // An interface whose implementors need not be GObjects.
  bool plainImplementors = false;
};

// The row of `cIdentifier`, a C function or a C type; the empty row for
// one the table does not name.
const Departures& of(const std::string& cIdentifier);

// Whether the result of `callable` may be absent: the GIR (after the
// overrides) marks it nullable, or its row says GTK gives NULL all the same.
bool resultOptional(const Callable& callable);

// Every identifier the table has a row for.
std::vector<std::string> identifiers();

// Whether `names` holds `parameter`.
bool among(const std::vector<std::string>& names, const std::string& parameter);

}  // namespace LumoGen::Irregular
