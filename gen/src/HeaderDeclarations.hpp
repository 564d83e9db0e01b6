// What the C headers of a GIR file the build did not read declare. A file
// may describe what none of the headers it names declares (libsoup's
// password manager, whose header its umbrella leaves out): the generator
// reads those headers as the build read GTK's, through the preprocessor,
// once per file, and leaves out what they do not declare.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Model.hpp"

namespace LumoGen::HeaderDeclarations {

// The words of preprocessed C text, and those written before a parenthesis.
std::shared_ptr<const DeclaredNames> namesIn(std::string expanded);

// The include folders and macros a file's headers need: GTK's (the build's
// own), the flags pkg-config gives for its packages, and the include folder
// beside the GIR file (PREFIX/include for PREFIX/share/gir-1.0). A package
// folder below pkg-config's prefix is also looked for below the prefix the
// GIR file lies in, for a package unpacked elsewhere than it was built for.
std::vector<std::string> flagsFor(const Namespace& ns);

// The names the headers of the namespaces declare, preprocessed in one unit;
// null where they cannot be read (no preprocessor, a header not found, an
// error): then nothing is judged by them.
std::shared_ptr<const DeclaredNames> read(const std::vector<const Namespace*>& spaces);

// Reads the headers of the namespaces whose headers the build did not read
// (Namespace::declared), once for the run, and takes out of the model each class, interface,
// record, enumeration and callback type whose C type they do not declare,
// listing it with the headers' names, and with it each class and interface
// that descends from one; the operations that name one are left to the
// emitters, which find no type there. Call before the model is indexed.
void leaveOutUndeclared(Model& model);

// Why such an entity is not bound: "not declared by the headers the GIR
// names: libsoup/soup.h".
std::string undeclaredReason(const Namespace& ns);

}  // namespace LumoGen::HeaderDeclarations
