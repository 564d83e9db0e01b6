/*
 * Answers how the generated binding treats a NULL in a result, a property read or an out-value.
 * The first such question builds one model from the GIR files and the overrides, and indexes its
 * callables by C identifier and its properties by "CType:name"; later ones reuse it. An entry that
 * is missing or not generated answers Unbound; the others weigh the GIR's nullability, for
 * callables together with the departures table. The two set queries read that table alone.
 */
#include "Binding.hpp"

#include <map>
#include <memory>

#include "GirReader.hpp"
#include "Handwritten.hpp"
#include "InputFile.hpp"
#include "Irregular.hpp"
#include "Overrides.hpp"
#include "emit/ObjectsProperties.hpp"

namespace Census {

namespace {

using namespace LumoGen;

struct View {
  Model model;
  // Both maps borrow pointers into `model`, so they are filled once it is complete and it must not
  // change afterwards.
  std::map<std::string, const Callable*> callables;  // by C identifier
  std::map<std::string, std::pair<const ObjectType*, const Property*>> properties;  // by "CType:name"
};

void addCallables(View& view, const std::vector<Callable>& callables) {
  for (const Callable& c : callables) view.callables[c.cIdentifier] = &c;
}

// The model as the generator builds it: the GIR files with the overrides
// text applied, read and linked.
const View& view() {
  // Built on the first call and never freed, so the pointers in its maps stay valid until the
  // process ends.
  static const auto* built = [] {
    auto* v = new View;
    const Overrides overrides = Overrides::parse(readInputFile(LUMO_OVERRIDES_FILE), LUMO_OVERRIDES_FILE);
    static auto documents = loadWithIncludes(LUMO_GIR_DIR, "Gtk-3.0");
    std::map<std::string, GirDocument*> byNamespace;
    for (auto& doc : documents) byNamespace[doc->namespaceName()] = doc.get();
    // The overrides edit the documents, so they come before readNamespace; applied later, they
    // would not reach the model.
    overrides.apply(byNamespace);
    v->model.primary = documents.front()->namespaceName();
    for (auto& doc : documents) {
      auto ns = readNamespace(*doc);
      v->model.namespaces[ns->name] = std::move(ns);
    }
    v->model.index();
    v->model.link();
    const Namespace& gtk = v->model.main();
    for (const auto* types : {&gtk.classes, &gtk.interfaces}) {
      for (const ObjectType& type : *types) {
        addCallables(*v, type.constructors);
        addCallables(*v, type.methods);
        addCallables(*v, type.functions);
        for (const Property& p : type.properties) v->properties[type.cType + ":" + p.name] = {&type, &p};
      }
    }
    for (const Record& r : gtk.records) {
      addCallables(*v, r.constructors);
      addCallables(*v, r.methods);
      addCallables(*v, r.functions);
    }
    addCallables(*v, gtk.functions);
    return v;
  }();
  return *built;
}

}  // namespace

ResultForm resultForm(const std::string& cIdentifier) {
  const auto found = view().callables.find(cIdentifier);
  if (found == view().callables.end()) return ResultForm::Unbound;
  const Callable& c = *found->second;
  if (!unboundByGir(c).empty() || Handwritten::headerOf(cIdentifier)) return ResultForm::Unbound;
  const Irregular::Departures& row = Irregular::of(cIdentifier);
  // A counted list GTK gives as NULL for none is the table's other column.
  if (c.result.nullable || row.countedResultMayBeEmpty) return ResultForm::Optional;
  // A result that is nullable in the GIR and also listed in resultMayBeNull has already answered
  // Optional above.
  return row.resultMayBeNull.empty() ? ResultForm::Plain : ResultForm::OptionalByTable;
}

ResultForm propertyReadForm(const std::string& cType, const std::string& property) {
  const auto found = view().properties.find(cType + ":" + property);
  if (found == view().properties.end()) return ResultForm::Unbound;
  const auto [type, p] = found->second;
  if (!p->introspectable || !p->readable) return ResultForm::Unbound;
  return Properties::readNullable(view().model, *type, *p) ? ResultForm::Optional : ResultForm::Plain;
}

namespace {

// `column` selects which text of a row is tested, so one loop serves both queries; rows where it
// is empty are left out.
std::set<std::string> resultRows(std::string Irregular::Departures::*column) {
  std::set<std::string> rows;
  for (const std::string& identifier : Irregular::identifiers()) {
    if (!(Irregular::of(identifier).*column).empty()) rows.insert(identifier);
  }
  return rows;
}

}  // namespace

OutForm outForm(const std::string& cIdentifier, const std::string& out) {
  const auto found = view().callables.find(cIdentifier);
  if (found == view().callables.end()) return OutForm::Unbound;
  const Callable& c = *found->second;
  if (!unboundByGir(c).empty() || Handwritten::headerOf(cIdentifier)) return OutForm::Unbound;
  const Irregular::Departures& row = Irregular::of(cIdentifier);
  for (const Parameter& p : c.parameters) {
    if (p.name != out || p.direction == Direction::In) continue;
    // The table goes before the GIR: a nullable out-value listed in outEmptyWhenFalse answers
    // EmptyWhenFalse, not Optional.
    if (Irregular::among(row.outEmptyWhenFalse, out)) return OutForm::EmptyWhenFalse;
    if (Irregular::among(row.outMayBeUnset, out)) return OutForm::OptionalByTable;
    // outAlwaysWritten overrules the GIR: nullable and listed gives Plain, nullable and unlisted
    // gives Optional.
    return p.nullable && !Irregular::among(row.outAlwaysWritten, out) ? OutForm::Optional : OutForm::Plain;
  }
  return OutForm::Unbound;
}

std::set<std::string> optionalByTable() { return resultRows(&Irregular::Departures::resultMayBeNull); }

std::set<std::string> keptFailuresByTable() { return resultRows(&Irregular::Departures::resultNullFails); }

}  // namespace Census
