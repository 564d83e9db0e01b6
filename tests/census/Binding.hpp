// What the binding makes of a result GTK may give as NULL, asked of the
// generator's own model of the GIR files and the overrides text and of its
// table of departures, so that a census holds GTK's answers against the
// very decisions the generated operations follow.
#pragma once

#include <set>
#include <string>

namespace Census {

enum class ResultForm {
  Unbound,          // no generated operation or property getter
  Optional,         // the GIR, after the overrides, allows NULL
  OptionalByTable,  // the table of departures says GTK gives NULL all the same (getters only)
  Plain,            // a NULL fails naming the operation
};

// The result of the C function `cIdentifier`.
ResultForm resultForm(const std::string& cIdentifier);

// The read of property `property` of the class or interface `cType`.
ResultForm propertyReadForm(const std::string& cType, const std::string& property);

// The C functions whose result the table makes optional.
std::set<std::string> optionalByTable();

// The C functions whose NULL result the table keeps as a failure, saying how
// the program asks first.
std::set<std::string> keptFailuresByTable();

// What the binding makes of the out-value `out` (its GIR name) of the C
// function `cIdentifier` when GTK leaves it NULL.
enum class OutForm {
  Unbound,         // no generated operation, or no such out-value
  Optional,        // the GIR, after the overrides, allows NULL
  OptionalByTable,  // the table of departures says GTK leaves it unset on false
  EmptyWhenFalse,  // the table says GTK leaves it NULL on false: the empty text then
  Plain,           // a NULL fails naming the operation
};
OutForm outForm(const std::string& cIdentifier, const std::string& out);

}  // namespace Census
