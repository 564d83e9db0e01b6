// One emitter per family. Each reads the model and adds its units to the
// output.
#pragma once

#include <set>
#include <string>

#include "Model.hpp"
#include "Output.hpp"

namespace LumoGen {

struct Settings {
  std::string docHost;         // host of the documentation links
  std::string overridesText;   // the overrides text as applied
  std::string overridesPath;
};

void emitEnumerations(const Model& model, const Namespace& ns, Output& out);
void emitFlags(const Model& model, const Namespace& ns, Output& out);
// The enumerations and flag types of a sibling namespace that the primary
// namespace refers to (`used` holds qualified names).
void emitSiblingValueTypes(const Namespace& ns, const std::set<std::string>& used, Output& out);
// The sibling namespace's classes, interfaces and records GTK refers to:
// their wrappers only.
void emitSiblingTypes(const Model& model, const Namespace& ns, const std::set<std::string>& used, Output& out);
// GTK's classes and interfaces, one unit each. Methods that name GTK records
// or callback types are bound once `out` holds those units.
void emitObjects(const Model& model, const Namespace& ns, const Settings& settings, Output& out);
void emitInterfaces(const Model& model, const Namespace& ns, const Settings& settings, Output& out);
// The namespace-level functions, once the wrapper types they name are in `out`.
void emitFunctions(const Model& model, const Namespace& ns, Output& out);
void emitConstants(const Model& model, const Namespace& ns, Output& out);
// The record units "Lumo/Gtk/Structs/X.hpp"; runs after every family whose
// wrappers the record fields and methods name (a field whose type has no
// wrapper in the output is left out).
void emitRecords(const Model& model, const Namespace& ns, const Settings& settings, Output& out);
void emitConfig(const Settings& settings, const Namespace& ns, Output& out);
// The callback types of GTK and its class-record slots (Lumo/Gtk/Callbacks.hpp),
// and the two sibling callback types GTK's API takes. Runs after the emitters
// of the wrappers it names: a type whose wrappers are missing is left out.
void emitCallbacks(const Model& model, Output& out);
// The header that includes every unit of the namespace: "Lumo/Gtk.hpp".
void emitUmbrella(const Namespace& ns, Output& out);
// The label constants of every attribute text the namespace's properties and
// record fields declare: "Lumo/Gtk/LabelNames.hpp", namespace Lumo::Gtk::Labels.
// Runs after the emitters of the classes, interfaces and records.
void emitLabelNames(const Namespace& ns, Output& out);
// The header that includes every method descriptors header of the namespace,
// "Lumo/Gtk/Labels.hpp" (those headers stay out of "Lumo/Gtk.hpp").
void emitMethodLabels(const Namespace& ns, Output& out);

}  // namespace LumoGen
