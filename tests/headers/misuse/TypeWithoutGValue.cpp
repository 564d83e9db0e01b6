// Does not compile, on purpose: GLib has no value type of a short, and the
// test that compiles this expects the first error, and its only one, to list
// the types a GValue is made of.
#include "Lumo/Base/GValue.hpp"

Lumo::Base::GValue shortValue(short count) { return Lumo::Base::toGValue(count); }
