// GTK's C functions with a variable argument list (or a va_list) have no
// binding; the headers say what to use in their place, as a comment where
// the replacement is declared, so that a search for the C name leads there.
//
// The replacement follows from the owner's callables where GTK names it by
// rule: the one the GIR says shadows it (gtk_list_store_set_valuesv), one
// named "<name>_property", "<name>v" or "<name>_from_array", and for
// "<name>_valist" whatever replaces "<name>". A small table gives the rest:
// a replacement, with advice where it does only part of the work, or advice
// alone, written with the owner's constructors (a class made from
// construction values).
#pragma once

#include <string>
#include <vector>

#include "Model.hpp"

namespace LumoGen::Variadics {

// A callable takes a variable argument list or a va_list.
bool isVariadic(const Callable& callable);

// The callables of one owner (a class, an interface, a record or a
// namespace's functions), for the rules that look for a replacement there.
using Owner = std::vector<const std::vector<Callable>*>;

// The comment lines to write before the declaration of `replacement`, one
// for each variadic callable it stands in for: those of its owner found by
// rule, and the table's rows naming it. Empty for most callables.
std::string notesBefore(const Callable& replacement, const Owner& owner);

// The comment lines for the variadic constructors of an owner that nothing
// declared replaces: the table's advice (construction values), written
// with the owner's constructors.
std::string constructorNotes(const Owner& owner);

// The C functions the table names (variadic ones and replacements), for the
// test that holds them against the installed GIR.
struct Row {
  std::string variadic;
  std::string replacement;  // a C function, or empty: the advice alone
  std::string advice;       // what else to do, or how to do it instead
};
const std::vector<Row>& table();

}  // namespace LumoGen::Variadics
