// The method descriptor `XYMethodInfo` of an instance method, alike for
// classes, interfaces and records: its label, the method as label resolution
// reaches it, and its documentation record.
#pragma once

#include <string>

namespace LumoGen::MethodInfo {

struct Method {
  std::string girName;    // "drag_begin": the label is its lower camel form
  std::string operation;  // "widgetDragBegin"
  std::string descriptor;  // "WidgetDragBeginMethodInfo"
  // Why the generator could not bind the method; empty when it is bound.
  // Reached by its label, an unbound method fails naming itself, and its
  // descriptor says why in a member `unsupported`.
  std::string unsupported;
};

// The descriptor named `Owner + UpperCamel(girName) + "MethodInfo"`.
Method method(const std::string& owner, const std::string& girName, const std::string& operation);

// Where the descriptors are written, for their call-site records and
// documentation links.
struct Place {
  std::string unit;      // "Lumo.Gtk.Objects.Widget"
  std::string sitePath;  // the source path of the file holding the descriptor
  std::string docHost;
};

// The descriptor's text: a struct of static members. `resolvedMethod` runs
// the method on a new call chain whose first record names the method (its
// line is "@LINE@", numbered when the file is written).
std::string descriptor(const Method& method, const Place& place);

}  // namespace LumoGen::MethodInfo
