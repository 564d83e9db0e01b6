// The naming rules of the binding, in one place.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace LumoGen::Naming {

// "get_preferred_size" / "focus-on-click" -> words.
std::vector<std::string> words(std::string_view name);
// Each word with its first character upper-cased, the rest unchanged:
// "gpl_2_0" -> "Gpl20", "button-press-event" -> "ButtonPressEvent".
std::string upperCamel(std::string_view name);
// The same with the first character lower-cased: "getPreferredSize".
std::string lowerCamel(std::string_view name);
// Lower-cases only the first character: "GLArea" -> "gLArea".
std::string lowerFirst(std::string_view name);
std::string upperFirst(std::string_view name);

bool isCppKeyword(std::string_view name);
// A keyword of C's own types and their qualifiers ("char", "unsigned"),
// which a C type written from the binding's namespaces leaves unqualified.
bool isCTypeKeyword(std::string_view word);
// A C++ keyword gets a trailing underscore: "true" -> "true_".
std::string escape(std::string name);

// Enumeration and flag members: type name + upper-camel GIR member name.
std::string memberName(std::string_view typeName, std::string_view girMember);
// The catch-all member: "AnotherAlign".
std::string catchAllName(std::string_view typeName);
// Operations of an entity: "widget" + "DragBegin" for Widget.drag_begin.
std::string operationName(std::string_view entity, std::string_view girName);
// A namespace-level function: "main_iteration" -> "mainIteration", "true" -> "true_".
std::string functionName(std::string_view girName);
// A leading "_" of a GIR name becomes a trailing one, which keeps it legal C++.
std::string typeName(std::string_view girName);

// The unit of an entity: "Lumo.Gtk.Objects.Button".
std::string unitName(std::string_view ns, std::string_view family, std::string_view entity);
// Header path of a unit, relative to the include folder: "Lumo/Gtk/Objects/Button.hpp".
std::string headerPath(std::string_view ns, std::string_view family, std::string_view entity);
// C++ namespace of a GIR namespace: "Gtk" -> "Lumo::Gtk", "cairo" -> "Lumo::Cairo".
std::string cppNamespace(std::string_view ns);
std::string folderOf(std::string_view ns);
// The documentation link of a member of a unit: host + "/package/lumo-gtk-3.0.43/docs/" +
// "Lumo-Gtk-Structs-TreeIter.html#" + anchor ("g:attr:stamp", "v:treeIterCopy").
std::string documentationLink(std::string_view host, std::string_view unit, std::string_view anchor);

}  // namespace LumoGen::Naming
