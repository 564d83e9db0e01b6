// What every wrapper unit of a class, interface or record shares: the text
// of the unit with what its header must forward-declare and what its source
// must include, and the glue of the wrapper type itself (the type, its
// ancestry, the membership concept, the cast, type identity, equality).
#pragma once

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../Model.hpp"
#include "../Output.hpp"
#include "../Types.hpp"

namespace LumoGen::Glue {

// One unit being written. Header and source bodies go inside the entity's
// C++ namespaces; `addTo` puts the includes and declarations around them.
// "@LINE@" in either body becomes the number of the line it ends up on, so
// call-site records name real positions.
//
// The wrapper type itself goes to a header of its own in the primary
// namespace (Types::wrapperHeaderOf), which the unit's header includes:
// headers that take or give the type by value include that one, and since it
// includes only the wrappers of the type's ancestry, such includes never
// form a cycle. A sibling unit, which has no operations, keeps one header.
class UnitText {
 public:
  UnitText(const Model& model, const EntityRef& entity);

  const std::string& unitName() const noexcept { return unit_; }
  const std::string& headerPath() const noexcept { return headerPath_; }
  // "./Lumo/Gtk/Objects/Button": the source path as call sites name it.
  const std::string& sitePath() const noexcept { return sitePath_; }
  const std::string& cppNamespace() const noexcept { return cppNamespace_; }
  const std::string& family() const noexcept { return family_; }
  // The class, interface or record the unit wraps.
  const EntityRef& entity() const noexcept { return self_; }

  // The header names `entity` (one the model's links lead to): a forward
  // declaration, or the complete wrapper when a declaration takes or gives
  // it by value. The source includes its header.
  void useType(const EntityRef& entity, bool byValue = false);
  // The wrapper type names `type` (its ancestry).
  void useTypeInWrapper(const ObjectLink& type);
  void includeInHeader(const std::string& header) { headerIncludes_.insert(header); }
  void includeInWrapper(const std::string& header) { wrapperIncludes_.insert(header); }
  void includeInSource(const std::string& header) { sourceIncludes_.insert(header); }
  // The header also declares the operations of `record`, which the unit's
  // operations or their callbacks give the program (a record of the
  // namespace bound; the others' headers are their wrappers').
  void includeOperationsOf(const EntityRef& record);
  // What the source includes: the headers of every type the unit names.
  const std::set<std::string>& sourceIncludes() const noexcept { return sourceIncludes_; }
  // The header names the C type of `entity` (Types::cDeclarationOf).
  void declareCType(const EntityRef& entity) {
    for (std::string& line : Types::cDeclarationOf(model_, entity)) cForwards_.insert(std::move(line));
  }

  // Refuses the entity's place (deferUndeclared) when the unit calls `function` of it
  // (its GType function) and nothing declares it: a sibling namespace whose
  // file names no C header (the headers of the namespace bound declare the
  // types its API names, not their functions; its own are checked once the
  // output is made, by checkCHeaderNamed).
  void checkDeclared(const std::string& function) const;
  // A C function the unit calls whose header the source cannot include.
  void cPrototype(const std::string& declaration) { cPrototypes_.insert(declaration); }
  // A C function the header's inline reads call, declared as its own C
  // header declares it, so that the header still compiles alone and beside
  // that header.
  void declareCFunction(const std::string& declaration) { cFunctions_.insert(declaration); }
  bool needsPrototypes() const;

  // A call-site record for an operation of this unit, as a C++ initializer.
  std::string callSite(const std::string& callee) const;

  // A declaration of the header (one function) that takes or gives other
  // wrappers by value: the unit's header check calls the first one offered,
  // else the first of any kind.
  void offerCheck(const std::string& declaration, bool namesOthersByValue);

  std::ostringstream wrapper;      // the wrapper type, inside the namespaces of the entity
  std::ostringstream header;       // inside the namespaces of the entity
  std::ostringstream labels;       // attribute labels, in their own inline namespace
  std::ostringstream headerAfter;  // after the namespaces (specialisations)
  std::vector<std::string> attributeLabels;  // labels of the property descriptors
  std::ostringstream source;       // inside the namespaces of the entity

  // The unit, its wrapper header, and the check that its header compiles alone.
  void addTo(Output& out) const;

 private:
  std::string wrapperText() const;
  std::string headerText() const;
  std::string sourceText() const;

  const Model& model_;
  EntityRef self_;
  std::string unit_;
  std::string headerPath_;
  std::string sitePath_;
  std::string cppNamespace_;
  std::string family_;
  bool separateWrapper_ = false;
  std::set<std::string> headerIncludes_;
  std::set<std::string> wrapperIncludes_;
  std::set<std::string> sourceIncludes_;
  std::set<std::string> recordHeaders_;  // included after the declarations
  std::set<std::string> cForwards_;  // the lines that name the C types
  EntitySet headerTypes_;                          // the types the header declares ahead
  std::map<std::string, ObjectLink> wrapperTypes_;  // those the wrapper type names, by name
  EntitySet completeTypes_;                        // those the header takes or gives by value
  std::set<std::string> cPrototypes_;
  std::set<std::string> cFunctions_;  // those the header declares (declareCFunction)
  std::string check_;
  bool checkNamesOthers_ = false;
};

// The wrapper of a class or interface: the C++ type with its ancestry, the
// `IsX` concept, `toX`, type identity and equality. A class that is some
// interface's prerequisite also converts from that interface's wrappers.
void objectWrapper(const Model& model, const ObjectType& type, const EntityRef& entity, bool convertsFromInterfaces,
                   UnitText& unit);
// The wrapper of a record or union: the C++ type and how it is copied,
// freed or only viewed.
void recordWrapper(const Record& record, const EntityRef& entity, UnitText& unit);
// The wrapper of a boxed union whose members' wrappers (`members`, records
// the layer binds as plain records, which the union's own functions
// allocate whole) convert to it, sharing their pointer: GdkEvent from
// GdkEventButton and the other typed events.
void recordWrapper(const Record& record, const EntityRef& entity, UnitText& unit,
                   const std::vector<const EntityRef*>& members);
// The same with the holding given instead of the one the type has.
void recordWrapper(const Record& record, const EntityRef& entity, Types::Holding holding, UnitText& unit,
                   const std::vector<const EntityRef*>& members = {});

// The classes some interface names among its prerequisites: they convert
// from a wrapper of such an interface.
std::set<std::string> prerequisiteClasses(const Model& model);

}  // namespace LumoGen::Glue
