// The naming rules, at the places where a uniform rule would go wrong.
#include <gtest/gtest.h>

#include "Naming.hpp"

using namespace LumoGen::Naming;

// Every naming function runs while the table is being built; the loop then compares the results
// with literal names.
TEST(Naming, Rules) {
  struct Case {
    std::string actual;
    // A plain C string is enough here, since comparing it with the std::string beside it compares
    // characters, not addresses.
    const char* expected;
  };
  // Only the first letter of a type is lowered, so GLArea with new gives gLAreaNew, not glAreaNew.
  // C++ keywords gain a trailing underscore, while main stays as it is.
  const Case cases[] = {
      {memberName("WrapMode", "word_char"), "WrapModeWordChar"},
      {memberName("License", "gpl_2_0"), "LicenseGpl20"},
      {memberName("License", "mit_x11"), "LicenseMitX11"},
      {memberName("NumberUpLayout", "lrtb"), "NumberUpLayoutLrtb"},
      {catchAllName("IMStatusStyle"), "AnotherIMStatusStyle"},
      {operationName("Widget", "drag_begin"), "widgetDragBegin"},
      {operationName("GLArea", "new"), "gLAreaNew"},
      {operationName("UIManager", "get_ui"), "uIManagerGetUi"},
      {upperCamel("button-press-event"), "ButtonPressEvent"},
      {lowerCamel("focus-on-click"), "focusOnClick"},
      {functionName("main_iteration"), "mainIteration"},
      {functionName("true"), "true_"},
      {functionName("false"), "false_"},
      {functionName("main"), "main"},
      {typeName("_MountOperationHandlerIface"), "MountOperationHandlerIface_"},
      {escape("delete"), "delete_"},
      {cppNamespace("cairo"), "Lumo::Cairo"},
      {headerPath("Gtk", "Objects", "Button"), "Lumo/Gtk/Objects/Button.hpp"},
      {unitName("Gtk", "Interfaces", "TreeModel"), "Lumo.Gtk.Interfaces.TreeModel"},
  };
  // EXPECT_EQ carries on after a mismatch, so one run reports every wrong row, identified by its
  // expected name.
  for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected);
}
