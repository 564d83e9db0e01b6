// Shared by the parts of the record emitter: what is known about one bound
// record, and the text of its unit while it is being written.
#pragma once

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../Model.hpp"
#include "../Output.hpp"
#include "MethodInfo.hpp"

namespace LumoGen::Records {

// How the binding owns a record's structure.
enum class Kind {
  Boxed,   // has a GType: copied and freed through it
  Plain,   // no GType but a known layout: allocated, copied and freed by the wrapper
  Opaque,  // neither: never allocated, copied or freed
};

struct BoundRecord {
  const Record* record = nullptr;
  std::string qualified;  // "Gtk.TreeIter"
  EntityRef entity;       // the record itself
  std::string type;       // "TreeIter", "MountOperationHandlerIface_"
  std::string cType;      // "GtkTreeIter"
  Kind kind = Kind::Plain;
  bool hasLayout = false;      // the GIR lists fields, so sizeof(cType) is the record's size
  bool privateLayout = false;  // GTK installs no header declaring the C structure
  std::string unit;            // "Lumo.Gtk.Structs.TreeIter"
  std::string header;          // "Lumo/Gtk/Structs/TreeIter.hpp"
  std::string sourcePath;      // "./Lumo/Gtk/Structs/TreeIter"

  // "treeIterSite": the unit's helper that makes its call-site records.
  std::string siteHelper() const;
  // Its namespace, "Gtk", and the C++ namespace of its wrapper, "Lumo::Gtk".
  std::string ns() const;
  std::string cppNamespace() const;
  // The C++ spelling of the C structure: "::GtkTreeIter".
  std::string cName() const { return "::" + cType; }
};

// What the other families have put in the output: a field or method whose
// types have no wrapper yet is left out.
class Availability {
 public:
  Availability(const Model& model, const Output& out, const std::vector<BoundRecord>& records);
  // The wrapper header of an entity, or empty when none is generated.
  std::string headerOf(const EntityRef& entity) const;
  const BoundRecord* record(const std::string& qualified) const;
  const Model& model() const { return model_; }

 private:
  const Model& model_;
  std::set<std::string> headers_;
  const std::vector<BoundRecord>& records_;
};

// The text of one unit while it is being written.
struct UnitText {
  std::set<std::string> headerIncludes;    // "Lumo/Gtk/Enums/WindowType.hpp"
  std::set<std::string> cDeclarations;     // "typedef struct _GtkWidget GtkWidget;", or "#include <atspi/atspi.h>"
  std::set<std::string> wrapperDeclarations;  // "class BindingSet;" (records naming each other)
  std::set<std::string> sourceIncludes;    // headers of the wrappers the definitions use
  std::set<std::string> sourceSystemIncludes;  // "span"
  std::ostringstream classMembers;         // inside the wrapper class
  std::ostringstream declarations;         // after the wrapper class
  std::ostringstream definitions;          // the unit's source
  std::ostringstream labels;               // attribute labels, in their own inline namespace
  std::vector<std::string> attributes;     // descriptors for label resolution
  std::vector<std::string> attributeLabels;  // their labels
  std::vector<MethodInfo::Method> methods;  // written in the unit's descriptors header
  std::string docHost;
  std::string headerPath;  // "Lumo/Gtk/Structs/TreeIter.hpp"
  std::string check;  // the header's check that it compiles alone

  // As Glue::UnitText::offerCheck: the first declaration that takes or gives
  // other wrappers by value, else the first of any kind.
  void offerCheck(const std::string& declaration, bool namesOthersByValue);

 private:
  bool checkNamesOthers_ = false;
};

// The definition of a documentation record returned by `function`.
std::string docRecordDefinition(const std::string& function, const std::string& qualifiedName,
                                const std::string& link);

// Makes the C type of a pointer field or argument of type `type` nameable in
// a header without the GTK headers; returns its C++ spelling ("::GtkWidget*").
std::string declareCPointer(const Availability& available, const TypeRef& type, UnitText& text);

// The records the binding wraps, in GIR order.
std::vector<BoundRecord> boundRecords(const Namespace& ns);

void emitFields(const Availability& available, const BoundRecord& record, UnitText& text);

}  // namespace LumoGen::Records
