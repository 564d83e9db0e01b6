#include "Lumo/Gtk/StyleValues.hpp"

#include <gtk/gtk.h>

#include <string>

#include "Lumo/Base/Exceptions.hpp"
#include "Lumo/Base/Names.hpp"
#include "Lumo/Gtk/Guards.hpp"

namespace Lumo::Gtk {

Lumo::Base::GValue styleValueFor(const Lumo::Base::GParamSpec& pspec) {
  const auto* spec = static_cast<const ::GParamSpec*>(Lumo::Base::unsafeManagedPtrGetPtr(pspec));
  return Lumo::Base::newGValue(G_PARAM_SPEC_VALUE_TYPE(spec));
}

Lumo::Base::GValue styleValueFor(std::string_view operation, ::GType widgetType, std::string_view name) {
  // A type without a widget class has no style properties to look in.
  Guards::refuseNonWidgetType(operation, widgetType);
  auto* widgetClass = static_cast<::GtkWidgetClass*>(g_type_class_ref(widgetType));
  const ::GParamSpec* pspec = gtk_widget_class_find_style_property(widgetClass, std::string(name).c_str());
  g_type_class_unref(widgetClass);
  if (pspec == nullptr) {
    throw Lumo::Base::Error(std::string(operation),
                            "the widget type has no style property named " + Lumo::Base::quotedName(name));
  }
  return Lumo::Base::newGValue(G_PARAM_SPEC_VALUE_TYPE(pspec));
}

namespace {

// The style context an engine renders with, set by GTK for the length of a
// rendering call and NULL otherwise. GTK gives no getter of it, and every
// public call that reads it is turned away with a critical when it is NULL;
// it is the first member of the engine's private part.
::GtkStyleContext* renderingContext(::GtkThemingEngine* engine) {
  return *reinterpret_cast<::GtkStyleContext**>(engine->priv);
}

}  // namespace

Lumo::Base::GValue styleValueFor(std::string_view operation, ::GtkThemingEngine* engine, std::string_view name) {
  if (renderingContext(engine) == nullptr) {
    throw Lumo::Base::Error(std::string(operation),
                            "the theming engine is not rendering a widget: call this from the engine's rendering "
                            "functions");
  }
  // GTK looks the property up in the class of the widget its path ends with.
  const ::GtkWidgetPath* path = gtk_theming_engine_get_path(engine);
  return styleValueFor(operation, path ? gtk_widget_path_get_object_type(path) : G_TYPE_INVALID, name);
}

}  // namespace Lumo::Gtk
