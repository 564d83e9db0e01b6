// The values GTK fills with a style property. GTK copies or converts the
// property into a value of a type and answers nothing into an untyped one,
// so each is made with the property's own type before GTK is called.
#pragma once

#include <glib-object.h>

#include <string_view>

#include "Lumo/Base/GParamSpec.hpp"
#include "Lumo/Base/GValue.hpp"

typedef struct _GtkThemingEngine GtkThemingEngine;

namespace Lumo::Gtk {

// A value of the type of the properties `pspec` describes.
Lumo::Base::GValue styleValueFor(const Lumo::Base::GParamSpec& pspec);

// A value of the type of the style property `name` of `widgetType`; refused,
// naming `operation`, for a type that is no widget type or has no such property.
Lumo::Base::GValue styleValueFor(std::string_view operation, ::GType widgetType, std::string_view name);

// A value of the type of the style property `name` of the widget `engine`
// renders; refused, naming `operation`, while the engine renders none.
Lumo::Base::GValue styleValueFor(std::string_view operation, ::GtkThemingEngine* engine, std::string_view name);

}  // namespace Lumo::Gtk
