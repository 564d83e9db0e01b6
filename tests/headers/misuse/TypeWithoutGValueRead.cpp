// Does not compile, on purpose: GLib has no value type of a short, and the
// test that compiles this expects the first error, and its only one, to list
// the types a GValue is read as.
#include "Lumo/Base/GValue.hpp"

short shortOf(const Lumo::Base::GValue& value) { return Lumo::Base::fromGValue<short>(value); }
