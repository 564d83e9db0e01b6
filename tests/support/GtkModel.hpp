// The generator's model of the installed GTK with the shipped overrides, read
// once per test program.
#pragma once

#include <map>
#include <string>

#include "GirReader.hpp"
#include "Model.hpp"
#include "Overrides.hpp"

inline const LumoGen::Model& gtkModel() {
  static const LumoGen::Model model = [] {
    using namespace LumoGen;
    Model m;
    auto documents = loadWithIncludes(LUMO_GIR_DIR, "Gtk-3.0");
    std::map<std::string, GirDocument*> byName;
    for (auto& d : documents) byName[d->namespaceName()] = d.get();
    Overrides::load(LUMO_OVERRIDES_FILE).apply(byName);
    m.primary = documents.front()->namespaceName();
    for (auto& d : documents) {
      auto ns = readNamespace(*d);
      m.namespaces[ns->name] = std::move(ns);
    }
    m.index();
    m.link();
    return m;
  }();
  return model;
}
