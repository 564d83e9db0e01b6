// Builds the model from GIR trees (already amended by the overrides text).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "GirDocument.hpp"
#include "Model.hpp"

namespace LumoGen {

// Reads one namespace; names are qualified against the namespace itself.
std::unique_ptr<Namespace> readNamespace(const GirDocument& document);

// Loads `name` ("Gtk-3.0") and the GIR files it includes, transitively, each
// once, the named one first.
std::vector<std::unique_ptr<GirDocument>> loadWithIncludes(const std::string& girDir, const std::string& name);

// Stops with the place of the first fault the model could not be built on:
// a namespace or a name within one defined twice, a type name that cannot
// be a file name, a type that none of the documents defines (GIR's
// fundamental types need no definition), a `closure` or `destroy` naming a
// parameter that cannot be one, or a name the C++ cannot hold (checkNames).
// Model::link checks the rest.
void checkReferences(const std::vector<std::unique_ptr<GirDocument>>& documents);

// Stops at the first C function, value or type function the output of the
// namespace bound (`root`) would name when the file names no C header
// (<c:include>) that declares them.
void checkCHeaderNamed(const GirDocument& root);

}  // namespace LumoGen
