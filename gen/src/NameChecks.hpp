// The names of a GIR file that the generator writes into the C++ as they
// stand, or derives C++ names from.
#pragma once

#include <set>
#include <string>

#include "GirDocument.hpp"

namespace LumoGen {

// Stops with the place of the first name the C++ cannot hold: a callable,
// parameter or field name, a C identifier, C type or type function that is
// not a C identifier (a C type may hold blanks and '*'), a property or
// signal name that is not a GObject name; two parameters of one callable
// that the binding names alike; two callables of one scope whose binding
// names fold together ("do_it" and "doIt"); a name made only of '_'; a type,
// an enumeration member or (in the namespace being `bound`, whose constants
// are written) a constant whose C++ name folds with another's of the
// namespace, is a macro of the headers the output includes or a name the
// generated code gives or names itself (the C types of GLib's fundamental
// types among them, for parameters too); a namespace so named; fields, properties or signals of one type whose C++
// names fold together; a <c:include> that is no header name or that names
// a file outside the include folders; an empty
// glib:get-type; a type's c:type that is not a C name of its own or is a
// macro.
void checkNames(const GirDocument& document, bool bound);

// The C++ names of the files checked that are macros of the X11 headers,
// where the C headers a file names may include them (a header the binding
// did not read): the units write them with those macros set aside.
const std::set<std::string>& namesOfX11Macros();

}  // namespace LumoGen
