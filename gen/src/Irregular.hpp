// What single operations do that their GIR description does not say: lists
// GTK keeps though they are lent, references GTK takes itself though the
// argument is handed over, results GTK leaves unset or NULL on failure, and
// records GTK follows unchecked. The common marshalling asks here, by C
// identifier, before it writes an operation; the refusals are the guards'.
#pragma once

#include <string>

namespace LumoGen::Irregular {

// A list argument GTK keeps as it is given (a radio group it prepends to),
// though the GIR lends it: handed over, never freed.
bool keepsList(const std::string& cIdentifier);

// A list argument the GIR hands over that GTK only copies (the default
// icons) or only reads the first member of (the labelled radio menu item
// constructors): freed after the call.
bool copiesList(const std::string& cIdentifier);

// An object argument the GIR hands over although GTK sinks or refs it
// itself: passed without an extra reference, the wrapper keeps its own.
bool refsObject(const std::string& cIdentifier);

// An out argument GTK leaves unset when the call answers false: optional,
// though the GIR does not say so.
bool outMayBeUnset(const std::string& cIdentifier, const std::string& parameter);

// An out argument the GIR marks allow-none (the caller may pass no cell)
// that GTK writes on every successful call: a plain value, whose NULL is
// reported naming the operation.
bool outAlwaysWritten(const std::string& cIdentifier, const std::string& parameter);

// A record the caller allocates that the overrides mark nullable although it
// is always allocated: the signature gives it as optional.
bool optionalCallerAllocated(const std::string& cIdentifier, const std::string& parameter);

// A record result that is GTK's own for the life of the program (a binding
// set): wrapped as a view, not copied, so that what is done through it
// reaches GTK's structure and GTK never points at a copy the binding frees.
bool viewsResult(const std::string& cIdentifier);

// A list result whose elements GTK may give as NULL although a NULL element
// means something (the pointer's event sequence): its elements are optional.
bool listHoldsNull(const std::string& cIdentifier);

// The argument (its C++ name) without which GTK neither keeps a notified
// handler it is given nor ever calls its destroy notify (binding no model):
// when it is absent the binding releases the handler after the call. Empty
// for every other operation.
std::string handlerKeptOnlyWith(const std::string& cIdentifier);

// What is wrong with a zero-filled record of `recordType` given to `cIdentifier`:
// a record GTK fills in before any use and then follows without a check (a
// text iterator made by the binding and never filled). Empty where a record
// of none is harmless.
std::string unfilledRecordRefusal(const std::string& cIdentifier, const std::string& recordType);

// The C getter of the group list of radio group members of `elementType`
// ("Gtk.RadioAction"), for a list GTK adopts as a group: GTK is handed the
// group's own list. Empty for the elements of any other list.
std::string radioGroupGetter(const std::string& elementType);

// The expression that makes the value GTK fills for `cIdentifier`, in the
// C++ argument names of the operation `operation`: a style property's, typed
// with the property's type first. Empty where a zero-filled value does.
std::string filledValueMaker(const std::string& cIdentifier, const std::string& operation);

// A result array GTK counts in an out cell and gives as NULL with a count of
// 0 when there is nothing to list (no formats): the empty list, not a failure.
bool countedResultMayBeEmpty(const std::string& cIdentifier);

// For such a result, the condition (in the operation's C++ argument names)
// under which a NULL is still the failure (page ranges never set, unlike an
// empty list of them set); empty where NULL with a count of 0 always lists none.
std::string unsetResultCondition(const std::string& cIdentifier);

}  // namespace LumoGen::Irregular
