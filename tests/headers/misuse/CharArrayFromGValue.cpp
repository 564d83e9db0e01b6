// Does not compile, on purpose: a function gives no array, and the test that
// compiles this expects the first error, and its only one, to name the read a
// text takes.
#include "Lumo/Base/GValue.hpp"

void nameOf(const Lumo::Base::GValue& value) { Lumo::Base::fromGValue<char[32]>(value); }
