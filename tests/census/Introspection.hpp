// What GTK's typelib says about its operations and classes, and the classes
// a census can make without arguments.
#pragma once

#include <girepository.h>
#include <gtk/gtk.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace Census {

// A callable of the Gtk namespace: a method of a class, interface or record,
// a constructor, or a function of the namespace itself.
struct Operation {
  GIFunctionInfo* info = nullptr;
  GIBaseInfo* owner = nullptr;  // nullptr for the namespace's own functions
  std::string symbol;

  bool isMethod() const;
  GType ownerType() const;  // G_TYPE_NONE for namespace functions and plain records
};

const std::vector<Operation>& gtkOperations();

// An operation that runs a main loop until another program or the user
// answers (a clipboard's owner, a dialog's buttons): left out of every census.
bool waitsForAnswer(const Operation& op);

// The object classes and interfaces of the Gtk namespace.
const std::vector<GIBaseInfo*>& gtkObjectTypes();

GType typeOf(GIBaseInfo* info);

// Whether `type` is the record (or boxed type) `record`.
bool isRecordOf(GITypeInfo* type, GType record);

// Calls `visit` with each property of each of those types and the type that
// declares it; the property's info is released after the call.
void forEachProperty(const std::function<void(GIBaseInfo* owner, GIPropertyInfo* property)>& visit);

// A property a program may set after construction.
bool settableAfterConstruction(GIPropertyInfo* property);

// A class GTK declares that is neither abstract nor refused without arguments.
struct Catalogue {
  std::vector<GType> constructible;
  std::vector<std::string> skipped;  // "GtkPlug: needs ...", "GtkPrinter: critical ..."
};

// Probed once per program, each class made in a child of its own; read
// instead from the file LUMO_CENSUS_CATALOGUE names when it is there (the
// censuses of one test run share one probe, which a test of its own writes
// first: tests/census/CMakeLists.txt).
const Catalogue& catalogue();
Catalogue probeCatalogue();
void writeCatalogue(const Catalogue& probed, const std::string& path);

// Up to `most` constructible classes that are `type`: itself first, then the
// nearest subclasses (or, for an interface, its implementations).
std::vector<GType> instancesOf(GType type, std::size_t most);

// In a child: a fresh instance owned by the caller (a floating one is sunk).
GObject* makeInstance(GType type);

// The name a class's instance has as an argument of GTK's C functions
// (gtk_widget_set_parent's "widget", gtk_menu_attach_to_widget's "menu").
std::string receiverName(GType owner);

}  // namespace Census
