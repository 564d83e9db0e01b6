// Where every entity's wrapper lives: its C++ name, its header and family,
// and which entities of the sibling namespaces the GTK binding refers to.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Model.hpp"

namespace LumoGen::Types {

enum class Family { Objects, Interfaces, Structs, Unions, Enums, Flags, Callbacks };

std::string familyFolder(Family family);  // "Objects", "Structs" ...
// The family of an entity; aliases have none.
std::optional<Family> familyOf(const EntityRef& entity);

// Records whose wrapper is the runtime's own boxed class (GObject.Value is
// Lumo::Base::GValue, which toGValue and fromGValue work with): every
// operation names that class, and no wrapper of its own is generated.
struct RuntimeRecord {
  std::string cpp;     // "Lumo::Base::GValue"
  std::string header;  // "Lumo/Base/GValue.hpp"
};
const RuntimeRecord* runtimeRecordOf(const std::string& qualifiedName);
// The headers of those classes, which every unit may include.
std::vector<std::string> runtimeRecordHeaders();

// "Gtk.Button" -> "Lumo::Gtk::Button", "Gdk.Window" -> "Lumo::Gdk::Window",
// "Gtk._MountOperationHandlerIface" -> "Lumo::Gtk::MountOperationHandlerIface_",
// "GObject.Value" -> "Lumo::Base::GValue".
std::string cppName(const std::string& qualifiedName);
// The header that declares the wrapper: "Lumo/Gtk/Objects/Button.hpp",
// "Lumo/Gtk/Enums/WindowType.hpp", "Lumo/Gtk/Callbacks/TickCallback.hpp"
// (each family also has one header of all its types, "Lumo/Gtk/Enums.hpp").
// A class or an interface met on a walk over the links has the same forms
// here, empty (or unbound) when the walk met a name the model lacks.
std::string headerOf(const EntityRef& entity);
std::string headerOf(const ObjectLink& link);
// The header that makes the wrapper of a class, interface or record complete
// without declaring its operations: for the primary namespace the wrapper
// type alone ("Lumo/Gtk/Wrappers/Button.hpp"), which includes nothing but
// the wrappers of its ancestry, so headers that take or give the type by
// value can include it whatever they are included from; for the sibling
// namespaces, whose headers hold only wrappers, their own header.
std::string wrapperHeaderOf(const Model& model, const EntityRef& entity);
std::string wrapperHeaderOf(const Model& model, const ObjectLink& link);
// The namespace part and the entity part of "Gtk.Button".
std::string namespaceOf(const std::string& qualifiedName);
std::string entityOf(const std::string& qualifiedName);

// Entities of namespaces other than the primary one that the primary
// namespace's API names (through types, parents and interfaces), closed over
// their own parents and interfaces.
std::set<std::string> siblingEntitiesUsed(const Model& model);

// The callback types of the sibling namespaces the run writes, the two GTK's
// API takes ("GObject.Callback"); those of the namespace bound are all written.
const std::vector<std::string>& siblingCallbackTypes();
// Whether the run writes the callback type `qualifiedName`: an operation, a
// field or a callback naming one it does not write is left out.
bool callbackTypeWritten(const Model& model, const std::string& qualifiedName);

// How the binding holds a value of a class, interface or record.
enum class Holding {
  Object,          // a GObject instance, reference counted
  Interface,       // an interface of GObject instances
  PlainInterface,  // an interface whose implementors need not be GObjects
  Boxed,           // a record with a GType: copied and freed through it
  Plain,           // a record without a GType: copied by bytes (GDK events by gdk_event_copy)
  Opaque,          // a record the binding never allocates, copies or frees
  Unbound,         // a type this binding does not wrap (GParamSpec, GVariant, containers)
};
Holding holdingOf(const EntityRef& entity);
Holding holdingOf(const ObjectType& type);
Holding holdingOf(const ObjectLink& link);  // Unbound without a type

// The runtime's own wrapper of a GLib or GObject value type the binding does
// not generate (GVariant, GClosure, GParamSpec, GError): its C++ type, its
// header, and how a C pointer becomes a wrapper and a wrapper a C pointer.
// Each expression names its operand "$".
struct RuntimeWrapper {
  std::string cpp;       // "Lumo::Base::GVariant"
  std::string cType;     // "::GVariant"
  std::string header;    // "Lumo/Base/GVariant.hpp"
  std::string borrowed;  // a wrapper with a reference (or copy) of its own
  std::string adopted;   // a wrapper that takes over the caller's reference; empty: none
                         // (a parameter specification's floating state cannot be read)
  std::string pointer;   // the C pointer of a wrapper, lent for the call
  std::string handedOver;  // a reference (or copy) for C to keep
};
const RuntimeWrapper* runtimeWrapperOf(const std::string& qualifiedName);

// Records whose C type is itself a pointer that stands for a value (GdkAtom):
// arrays hold the values, and the wrapper's pointer is the value.
bool isPointerValue(const std::string& qualifiedName);
// The C type a record's wrapper holds a pointer to: the structure such a
// pointer points at ("_GdkAtom"), else the record's own C type.
std::string wrappedCType(const std::string& qualifiedName, const std::string& cType);

// Entities declared only in GTK's X11 header (whose macros the binding keeps
// out of its shards) or in headers GTK's umbrella headers leave out: their
// units declare the C functions they call.
bool declaredOutsideGtkHeader(const EntityRef& entity);

// What a parameter that follows a text says of it, by the names GTK gives
// such parameters: "len", "length", "new_text_length" count bytes, "n_chars"
// and "n_initial_chars" count characters, other integers are not lengths.
enum class TextLength { None, Bytes, Characters };
TextLength textLengthOf(const Parameter& length);

// The classes, interfaces and records a callable's C++ declaration takes or
// gives by value, alone or inside a list, an optional or a tuple: every type
// its result and out-arguments name, and those of the arguments that are not
// plain wrappers passed by reference. Callers must see these complete.
EntitySet namedByValue(const Model& model, const Callable& callable);
// The records a callable hands the program: those its result and
// out-arguments name, and those the callbacks it takes are given.
EntitySet recordsGiven(const Model& model, const Callable& callable);
// The records a callback or a signal's handler is given as arguments.
EntitySet recordsHandedTo(const Model& model, const Callable& callback);

// The C type of a class, interface or record: "GtkWidget", "cairo_t".
std::string cTypeOf(const EntityRef& entity);
// A C function of `ns` as a call names it: "::gtk_widget_show". The macros
// of the headers the build read are known (a function one of them names is
// left unbound); a function of a header the generator cannot see into is
// named in parentheses, "(::gst_caps_copy)", which a function-like macro of
// that name does not take.
std::string calledCFunction(const Namespace& ns, const std::string& cIdentifier);

// Whether a C function of the namespace can be called: known where the
// build read its C headers, or the generator could (Namespace::declared),
// which may not declare a function its GIR file lists (one declared under a
// macro the units do not define, as G_SETTINGS_ENABLE_BACKEND, or in a
// header the file does not name).
bool declaredByItsHeaders(const Namespace& ns, const std::string& cIdentifier);
inline constexpr const char* undeclaredReason = "no header its file names declares its C function";
// A C declaration that names the C type without its header:
// "typedef struct _GtkWidget GtkWidget;", "typedef union _GdkEvent GdkEvent;".
// Only the namespaces GTK's API is made of have declarations the generator
// knows (their headers follow GObject's pattern, cairo its own, with the few
// exceptions written here); empty for any other type, whose declaration a
// header can only take from the C headers (cDeclarationOf).
std::string cForwardDeclaration(const EntityRef& entity);
// The lines a header writes to name the C type of a class, interface or
// record: its declaration ahead, or, where the generator cannot know the
// declaration, an #include of each C header of the type's namespace (those of
// the namespace bound when its own names none: they declare what its API
// names). With none to include, the type's place is refused once the rest of
// the input is checked (deferUndeclared).
std::vector<std::string> cDeclarationOf(const Model& model, const EntityRef& entity);
// The C headers a unit of the namespace `ns` includes in its source: GTK's,
// those of the namespace bound and of `ns`; GTK's X11 header only where
// `withX11` (its macros stay out of the class and interface units, which
// declare the few functions it holds themselves).
std::set<std::string> unitCHeaders(const Model& model, const std::string& ns, bool withX11);
// The C++ type as a declaration in its namespaces:
// "namespace Lumo::Gdk { inline namespace Objects { class Window; } }".
std::string cppForwardDeclaration(const EntityRef& entity);
std::string cppForwardDeclaration(const ObjectLink& link);
// What a class or interface lists as its ancestry: the parent chain nearest
// first, then every interface (with their prerequisites); for an interface its
// prerequisites with their own ancestry, and GObject.Object for every
// interface of GObjects.
std::vector<ObjectLink> parentTypes(const Model& model, const EntityRef& entity);

// Whether GTK counts the references of a record (the GIR gives it a `ref`
// method).
bool isReferenceCounted(const Record& record);
// The member of a record wrapper's class that says a copy of its wrapper
// shares the record rather than copying it (GLib's boxed copy of it is a
// reference), or nothing.
std::string referenceCountedMember(const Record& record);

// The line of a wrapper class that deletes its default constructor: there is
// no wrapper without an object. The reason is on the line itself, which the
// compiler quotes under a program's use of it (a member left without one).
std::string deletedDefaultConstructor(const std::string& className);

}  // namespace LumoGen::Types
