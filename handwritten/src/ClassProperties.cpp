/*
 * Installs and looks up the properties that GTK keeps per class: style properties on a widget
 * class, child properties on a container class. Each function unwraps the class record and passes
 * it to GTK, so an install changes the class itself and is seen by later lookups through it. The
 * two lookups differ on an unknown name: one treats it as unexpected, the other as an ordinary
 * answer.
 */
#include "Lumo/Gtk/ClassProperties.hpp"

#include <gtk/gtk.h>

#include <string>

#include "Lumo/Base/CallStack.hpp"
#include "Lumo/Base/Utils.hpp"
#include "Lumo/Gtk/Structs/ContainerClass.hpp"
#include "Lumo/Gtk/Structs/WidgetClass.hpp"

namespace Lumo::Gtk::Structs {

namespace {
constexpr std::string_view unit = "Lumo.Gtk.ClassProperties";
}  // namespace

void widgetClassInstallStyleProperty(const WidgetClass& klass, const Lumo::Base::GParamSpec& pspec) {
  static constexpr auto site = Lumo::Base::CallSite::here("widgetClassInstallStyleProperty", unit);
  const Lumo::Base::CallFrame frame(site);
  ::gtk_widget_class_install_style_property(Lumo::Base::unsafeManagedPtrGetPtr(klass),
                                            Lumo::Base::unsafeManagedPtrGetPtr(pspec));
}

Lumo::Base::GParamSpec widgetClassFindStyleProperty(const WidgetClass& klass,
                                                    const Lumo::Base::GivenName& propertyName) {
  static constexpr auto site = Lumo::Base::CallSite::here("widgetClassFindStyleProperty", unit);
  const Lumo::Base::CallFrame frame(site);
  const std::string name(propertyName.get("widgetClassFindStyleProperty", "property"));
  ::GParamSpec* pspec = ::gtk_widget_class_find_style_property(Lumo::Base::unsafeManagedPtrGetPtr(klass), name.c_str());
  // GTK answers NULL when neither the class nor an ancestor has a style property of this name; the
  // check comes before the pointer is wrapped.
  Lumo::Base::checkUnexpectedReturnNULL("widgetClassFindStyleProperty", pspec);
  return Lumo::Base::newGParamSpecFromPtr(pspec);
}

// GTK requires `propertyId` to be above 0, and hands it back to the class's own child property
// getter and setter to tell which property is meant.
void containerClassInstallChildProperty(const ContainerClass& cclass, std::uint32_t propertyId,
                                        const Lumo::Base::GParamSpec& pspec) {
  static constexpr auto site = Lumo::Base::CallSite::here("containerClassInstallChildProperty", unit);
  const Lumo::Base::CallFrame frame(site);
  ::gtk_container_class_install_child_property(Lumo::Base::unsafeManagedPtrGetPtr(cclass), propertyId,
                                               Lumo::Base::unsafeManagedPtrGetPtr(pspec));
}

std::optional<Lumo::Base::GParamSpec> containerClassFindChildProperty(const ContainerClass& cclass,
                                                                      const Lumo::Base::GivenName& propertyName) {
  static constexpr auto site = Lumo::Base::CallSite::here("containerClassFindChildProperty", unit);
  const Lumo::Base::CallFrame frame(site);
  // The name is copied into a local string so that the pointer GTK reads stays valid throughout
  // the call.
  const std::string name(propertyName.get("containerClassFindChildProperty", "property"));
  ::GParamSpec* pspec = ::gtk_container_class_find_child_property(
      reinterpret_cast<::GObjectClass*>(Lumo::Base::unsafeManagedPtrGetPtr(cclass)), name.c_str());
  // An unknown child property is a normal outcome here, so it becomes nullopt and only a real
  // specification is wrapped.
  if (pspec == nullptr) return std::nullopt;
  return Lumo::Base::newGParamSpecFromPtr(pspec);
}

}  // namespace Lumo::Gtk::Structs
