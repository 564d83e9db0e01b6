// The generator's model of the installed GTK with the shipped overrides, read
// once per test program.
#pragma once

#include <map>
#include <string>

#include "BoxedCopies.hpp"
#include "GirReader.hpp"
#include "Model.hpp"
#include "Overrides.hpp"

inline LumoGen::Model readGtkModel() {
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
}

inline const LumoGen::Model& gtkModel() {
  static const LumoGen::Model model = readGtkModel();
  return model;
}

// The same with GLib's answers of how it copies each boxed record, asked as
// the generator asks them.
inline const LumoGen::Model& gtkModelWithCopies() {
  static const LumoGen::Model model = [] {
    LumoGen::Model m = readGtkModel();
    LumoGen::BoxedCopies::ask(m);
    return m;
  }();
  return model;
}
