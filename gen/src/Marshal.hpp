// The forward marshalling of a callable: the C++ signature of an operation,
// and its body that converts the C++ arguments to C, calls the C function,
// checks and converts the result, reads the out and in-out cells and returns
// the results (C result first, then the out values in parameter order).
//
// Used for the methods, constructors and static functions of classes and
// interfaces, for record methods and for namespace functions:
//
//   Marshal::Operation op{&callable, "widgetGetParent", "Gtk.Widget", &widget, Marshal::Role::Method, ...};
//   Marshal::Bound bound = Marshal::bind(model, op, available);
//   if (bound.ok()) { header << bound.declaration; source << bound.definition; }
//   else             report(bound.reason);
//
// Temporaries (C strings, arrays, lists, cells) are held by RAII and freed on
// every path, failures included. An object argument GTK takes over gets a
// reference of its own, so the caller's wrapper stays valid.
#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>

#include "Model.hpp"

namespace LumoGen::Marshal {

enum class Role {
  Method,       // the instance is the first argument, typed as `owner`
  Constructor,  // the result is a new instance of `owner`
  Function,     // a static function of `owner`, or a namespace function
};

struct Operation {
  const Callable* callable = nullptr;
  std::string name;   // the C++ name: "widgetDragBegin"
  std::string owner;  // qualified: "Gtk.Widget"; empty for namespace functions
  const EntityRef* ownerEntity = nullptr;  // the owner itself; null for namespace functions
  Role role = Role::Function;
  std::string unit;      // "Lumo.Gtk.Objects.Widget", for call-site records
  std::string sitePath;  // "./Lumo/Gtk/Objects/Widget"
};

// Whether the wrapper of a qualified entity exists in this build (the units
// of other families are emitted before or after this one).
using Available = std::function<bool(const std::string& qualifiedName, const EntityRef& entity)>;

struct Bound {
  std::string declaration;  // for the header, ends with ";\n"
  std::string definition;   // for the source, in the same namespace
  EntitySet types;              // the entities the signature or body names
  std::string reason;           // why the callable is not bound; empty when it is
  std::set<std::string> headers;  // the runtime's headers the declaration needs ("Lumo/Base/GVariant.hpp")
  // A read the header may define itself, in place of the declaration and
  // the definition: the inline definition, and GTK's own prototype of its C
  // function for the header to declare at global scope ("::gboolean
  // gtk_widget_get_visible(::GtkWidget*);"). Empty for every other operation.
  std::string inlineDefinition;
  std::string cPrototype;
  bool ok() const { return reason.empty(); }
};

Bound bind(const Model& model, const Operation& operation, const Available& available);

// The C++ name of an argument in the operation's signature: "childIter" for
// "child_iter", "self" for the instance, a keyword or a C library's macro
// name escaped ("major_").
std::string argumentName(const Parameter& parameter);

// The C prototype of a callable, from the C types the GIR gives, for units
// whose C header cannot be included ("GtkWidget* gtk_plug_new(Window);").
std::string cPrototype(const Callable& callable);

}  // namespace LumoGen::Marshal
