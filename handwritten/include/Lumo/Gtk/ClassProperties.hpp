// The style properties of a widget class and the child properties of a
// container class, one at a time: a specification is lent to GTK, which
// takes a reference of its own. A NULL name is refused.
#pragma once

#include <cstdint>
#include <optional>

#include "Lumo/Base/GParamSpec.hpp"
#include "Lumo/Base/Names.hpp"

namespace Lumo::Gtk { inline namespace Structs { class ContainerClass; } }
namespace Lumo::Gtk { inline namespace Structs { class WidgetClass; } }

namespace Lumo::Gtk {
inline namespace Structs {

// gtk_widget_class_install_style_property
void widgetClassInstallStyleProperty(const WidgetClass& klass, const Lumo::Base::GParamSpec& pspec);
// Fails with the runtime's error when the class has no such property.
// gtk_widget_class_find_style_property
Lumo::Base::GParamSpec widgetClassFindStyleProperty(const WidgetClass& klass,
                                                    const Lumo::Base::GivenName& propertyName);
// gtk_container_class_install_child_property
void containerClassInstallChildProperty(const ContainerClass& cclass, std::uint32_t propertyId,
                                        const Lumo::Base::GParamSpec& pspec);
// Nothing when the class has no such property.
// gtk_container_class_find_child_property
std::optional<Lumo::Base::GParamSpec> containerClassFindChildProperty(const ContainerClass& cclass,
                                                                      const Lumo::Base::GivenName& propertyName);

}  // namespace Structs
}  // namespace Lumo::Gtk
