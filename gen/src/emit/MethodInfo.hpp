// The method descriptors `XYMethodInfo` of instance methods, alike for
// classes, interfaces and records: each holds its label, the method as label
// resolution reaches it, and its documentation record. They live in headers
// of their own, "Lumo/Gtk/Labels/Button.hpp" beside "Lumo/Gtk/Objects/Button.hpp",
// so that only programs that name methods by label parse them.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "../Output.hpp"

namespace LumoGen::MethodInfo {

struct Method {
  std::string girName;     // "drag_begin": the label is its lower camel form
  std::string operation;   // "widgetDragBegin"
  std::string descriptor;  // "WidgetDragBeginMethodInfo"
  // Why the generator could not bind the method; empty when it is bound.
  // Reached by its label, an unbound method is an undefined value (so is
  // its documentation record), and its descriptor says why in a member
  // `unsupported`.
  std::string unsupported;
};

// The descriptor named `owner + UpperCamel(girName) + "MethodInfo"`.
Method method(const std::string& owner, const std::string& girName, const std::string& operation);

// "Lumo/Gtk/Labels/Button.hpp" for "Gtk.Button".
std::string headerPath(const std::string& qualifiedName);

// The descriptors header of one class, interface or record.
struct Header {
  std::string qualifiedName;  // "Gtk.Button"
  std::string unit;           // "Lumo.Gtk.Objects.Button": the unit the methods belong to
  std::string family;         // "Objects": the inline namespace of the unit
  std::string unitHeader;     // "Lumo/Gtk/Objects/Button.hpp"
  std::set<std::string> typeHeaders;  // of the types the methods take and give
  // The descriptors headers of the ancestors and interfaces, whose labels
  // resolve on this type too.
  std::vector<std::string> ancestorHeaders;
  std::string docHost;
};

// Adds the header: the descriptors and the OwnMethods table of the type.
// `resolvedMethod` runs the method on a new call chain whose first record
// names the method.
void emitHeader(const Header& header, const std::vector<Method>& methods, Output& out);

}  // namespace LumoGen::MethodInfo
