// The guards the generated operations call: one table, by C identifier, of
// the library's refusals (Lumo/Gtk/Guards.hpp) and the arguments each one is
// given. The marshalling asks here for the calls to write before and after
// an operation's GTK call; the property accessors for those of their own.
// What is applied is written out as guards.tsv, one line per operation and
// guarded argument, for the tests that ask GTK which operations need which
// guard.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace LumoGen::Guards {

// The C++ expression of an argument, by its GIR name ("self" for the
// receiver, "value" for a property accessor's value).
using ArgumentName = std::function<std::string(const std::string& girName)>;

// The guard calls written before the GTK call of `cIdentifier`, whose C++
// name is `operation`. Records them as applied.
std::vector<std::string> callsBefore(const std::string& cIdentifier, const std::string& operation,
                                     const ArgumentName& argument);

// Whether `cIdentifier` is a store's write of a row's cells, which is no
// run: its mark notes the row it writes, which a sorted store sorts again
// as GTK writes it, for the judgement inside the sort function.
bool notesRowWritten(const std::string& cIdentifier);
// The header that declares that note.
inline constexpr const char* rowWriteHeader = "Lumo/Gtk/RowWrites.hpp";

// The mark of the run `cIdentifier` is, if it is one (empty otherwise), or
// of its write (notesRowWritten): written last before the GTK call, once
// every refusal has passed and every argument is made, since what the run
// stands on may be what GTK fills.
std::string runMark(const std::string& cIdentifier, const std::string& operation, const ArgumentName& argument);

// The calls written after it, that remember what a later call is refused
// for; `result` is the C result's local.
std::vector<std::string> callsAfter(const std::string& cIdentifier, const std::string& result,
                                    const ArgumentName& argument);

// The C function called in place of GTK's: empty to call GTK's own.
std::string replacement(const std::string& cIdentifier);

// A result GTK does not hand over although the GIR says it does: the binding
// takes its own reference.
bool lendsResult(const std::string& cIdentifier);

// Whether the argument `argument` of `cIdentifier` is a widget the receiver
// takes as its child and destroys with itself, which the call reads with
// Guards::lodgedPointerOf.
bool lodges(const std::string& cIdentifier, const std::string& argument);

// What a property accessor does: its receiver is `object`, its value `value`.
enum class Access {
  Setting,       // a setter
  Constructing,  // a construction value, which has no receiver yet
  Clearing,      // a clear accessor
};

// The guard calls of the accessor named `accessor` of `property`
// ("GtkScaleButton:icons").
std::vector<std::string> propertyCalls(const std::string& property, const std::string& accessor, Access access);

// The same refusals of a setter (Setting) or construction value
// (Constructing) of `property`, for the runtime to run on a write or a
// construction by name: the receiver is `object` (a GObject*, none while
// constructing), the value `value` (a const GValue*), and the operation the
// C++ expression `operation`. Both also meet the refusal of a clear GTK
// turns away, for a NULL value. Empty for a property without any.
std::vector<std::string> propertyValueCalls(const std::string& property, const std::string& operation,
                                            Access access);

// The refusal of a write of a property, typed or by name, inside the runs
// its setter method `setter` (a C identifier) is refused in: GTK's write of
// the property calls that setter. The receiver is `object` (a wrapper or a
// GObject*), the value the C++ expression `value` (what the setter's value
// argument is given as: a wrapper, a const GValue*, or nullptr for a
// clear), the operation the C++ expression `operation`. Empty when the
// setter is refused inside no run; one statement a line, each guard's.
std::string runningRefusal(const std::string& setter, const std::string& operation, const std::string& value);

// The header that declares the guards.
inline constexpr const char* header = "Lumo/Gtk/Guards.hpp";
// The header of the program's turns of the main loop (Guards::mainTurn...),
// included by the units that make them alone.
inline constexpr const char* mainTurnsHeader = "Lumo/Gtk/MainTurns.hpp";

// The function that keeps the object of `property` ("CType:property-name")
// with its instance, for a value GTK keeps without a reference of its own;
// empty for none. The runtime calls it after every write and construction.
std::string keeperOf(const std::string& property);

// Whether the clear accessor of `property` ("CType:property-name") is
// refused whatever the state: it then never reaches GTK.
bool refusesEveryClear(const std::string& property);

// Records a check the marshalling writes of its own (a text's length,
// rule "length") with the applied guards, for the tests that ask GTK.
void recordCheck(const std::string& cIdentifier, const std::string& rule, const std::string& argument);

// The applied guards, "identifier\trule\targument" lines in order.
std::string appliedTable();

}  // namespace LumoGen::Guards
