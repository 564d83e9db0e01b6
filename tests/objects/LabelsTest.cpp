// Methods named by label on classes and interfaces, their documentation
// records, the descriptors of methods the generator could not bind, and the
// placeholder slots of property descriptors.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <type_traits>

#include "GtkFixture.hpp"
#include "Lumo/Gtk/Labels.hpp"

namespace Gtk = Lumo::Gtk;
namespace lb = Lumo::Base;

namespace {

// A frame of the label user's own, which a method reached by label must not see.
constexpr lb::CallSite userSite{"userCode", "LabelsTest", "./LabelsTest", 1, 1};

std::vector<std::string> calleesOf(const std::vector<lb::CallSite>& chain) {
  std::vector<std::string> callees;
  for (const lb::CallSite& site : chain) callees.emplace_back(site.callee);
  return callees;
}

}  // namespace

// The nearest declaration wins: the class's own, then its ancestors nearest
// first, then its interfaces.
static_assert(std::is_same_v<lb::MethodInfoFor<Gtk::Button, "clicked">, Gtk::ButtonClickedMethodInfo>);
static_assert(std::is_same_v<lb::MethodInfoFor<Gtk::Button, "setName">, Gtk::WidgetSetNameMethodInfo>);
static_assert(std::is_same_v<lb::MethodInfoFor<Gtk::Buildable, "setName">, Gtk::BuildableSetNameMethodInfo>);
static_assert(std::is_same_v<lb::MethodInfoFor<Gtk::Box, "childNotify">, Gtk::ContainerChildNotifyMethodInfo>);
static_assert(std::is_same_v<lb::MethodInfoFor<Gtk::Label, "childNotify">, Gtk::WidgetChildNotifyMethodInfo>);
static_assert(std::is_same_v<lb::MethodInfoFor<Gtk::Window, "setOpacity">, Gtk::WindowSetOpacityMethodInfo>);
static_assert(std::is_same_v<lb::MethodInfoFor<Gtk::Box, "getOrientation">, Gtk::OrientableGetOrientationMethodInfo>);
static_assert(std::is_same_v<decltype(lb::methodProxy<Gtk::CheckButton, "clicked">),
                             const lb::MethodProxy<Gtk::ButtonClickedMethodInfo>>);
// A descriptor resolves to its method with the method's own arguments only.
static_assert(lb::OverloadedMethodInfo<Gtk::WidgetShowMethodInfo>);
static_assert(lb::OverloadedMethod<Gtk::WidgetSetNameMethodInfo, Gtk::Button, const char*>);
static_assert(!lb::OverloadedMethod<Gtk::WidgetSetNameMethodInfo, Gtk::Button, int>);
static_assert(!lb::OverloadedMethod<Gtk::WidgetSetNameMethodInfo, Gtk::Adjustment, const char*>);

// Each kind of descriptor declares what its kind asks, and only that.
static_assert(lb::AttrInfo<Gtk::ButtonLabelPropertyInfo> && lb::AttrInfo<Gtk::RequisitionWidthFieldInfo>);
static_assert(lb::SignalInfo<Gtk::ButtonClickedSignalInfo> && !lb::AttrInfo<Gtk::ButtonClickedSignalInfo>);
static_assert(lb::MethodInfo<Gtk::ButtonClickedMethodInfo> && !lb::SignalInfo<Gtk::ButtonClickedMethodInfo>);

class LabelsTest : public GtkTest {};

TEST_F(LabelsTest, LabelsReachMethodsOfTheClassItsAncestorsAndInterfaces) {
  Gtk::CheckButton check = Gtk::checkButtonNew();
  int clicks = 0;
  g_signal_connect_swapped(check.managedPtr().peek(), "clicked", G_CALLBACK(+[](int* count) { ++*count; }),
                           &clicks);
  lb::callMethod<"clicked">(check);  // Button's, on a descendant
  EXPECT_EQ(clicks, 1);
  lb::callMethod<"setName">(check, "named");  // Widget's, over Buildable's
  EXPECT_EQ(Gtk::widgetGetName(check), "named");
  lb::callMethod<"setActionName">(check, "app.quit");  // an interface's
  EXPECT_EQ(lb::callMethod<"getActionName">(check), std::optional<std::string>("app.quit"));

  Gtk::Box box = Gtk::boxNew(Gtk::OrientationHorizontal, 0);
  lb::callMethod<"setOrientation">(box, Gtk::OrientationVertical);
  EXPECT_EQ(gtk_orientable_get_orientation(GTK_ORIENTABLE(box.managedPtr().peek())), GTK_ORIENTATION_VERTICAL);

  // A receiver the method takes as optional is given as present.
  Gtk::Window window = Gtk::windowNew(Gtk::WindowTypePopup);
  EXPECT_EQ(lb::callMethod<"getGroup">(window), Gtk::windowGetGroup(window));
  Gtk::widgetDestroy(window);
}

TEST_F(LabelsTest, MethodReachedByLabelRunsOnANewChainNamingIt) {
  // An unrealized button has no event window, though the GIR says it always has.
  Gtk::Button button = Gtk::buttonNew();
  const lb::CallFrame user(userSite);
  try {
    (void)lb::callMethod<"getEventWindow">(button);
    FAIL() << "no failure";
  } catch (const lb::NullResultError& e) {
    EXPECT_EQ(e.operation(), "buttonGetEventWindow");
    const std::vector<lb::CallSite>& chain = e.callChain();
    ASSERT_FALSE(chain.empty());
    // The first record of the chain names the method, where its descriptor is.
    EXPECT_EQ(chain.back().callee, "buttonGetEventWindow");
    EXPECT_EQ(chain.back().unit, "Lumo.Gtk.Objects.Button");
    EXPECT_EQ(chain.back().path, "./Lumo/Gtk/Labels/Button");
    const std::vector<std::string> callees = calleesOf(chain);
    EXPECT_EQ(std::count(callees.begin(), callees.end(), "userCode"), 0);
  }
  // The user's chain is back once the method has returned.
  EXPECT_EQ(calleesOf(lb::currentCallChain()), std::vector<std::string>{"userCode"});
}

TEST_F(LabelsTest, MethodDocumentationRecords) {
  const std::string page = "https://lumo-gtk.example.org/package/lumo-gtk-3.0.43/docs/";
  struct Case {
    const lb::ResolvedSymbolInfo& record;
    std::string qualifiedName;
    std::string link;
  };
  const Case cases[] = {
      {Gtk::WidgetDragBeginMethodInfo::methodDocRecord(), "Lumo.Gtk.Objects.Widget.widgetDragBegin",
       page + "Lumo-Gtk-Objects-Widget.html#v:widgetDragBegin"},
      {Gtk::WidgetDestroyMethodInfo::methodDocRecord(), "Lumo.Gtk.Objects.Widget.widgetDestroy",
       page + "Lumo-Gtk-Objects-Widget.html#v:widgetDestroy"},
      {Gtk::WidgetDestroyedMethodInfo::methodDocRecord(), "Lumo.Gtk.Objects.Widget.widgetDestroyed",
       page + "Lumo-Gtk-Objects-Widget.html#v:widgetDestroyed"},
      {Gtk::ButtonClickedMethodInfo::methodDocRecord(), "Lumo.Gtk.Objects.Button.buttonClicked",
       page + "Lumo-Gtk-Objects-Button.html#v:buttonClicked"},
      {Gtk::OrientableGetOrientationMethodInfo::methodDocRecord(),
       "Lumo.Gtk.Interfaces.Orientable.orientableGetOrientation",
       page + "Lumo-Gtk-Interfaces-Orientable.html#v:orientableGetOrientation"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.record.qualifiedName, c.qualifiedName);
    EXPECT_EQ(c.record.documentationLink, c.link);
  }
  // A record is one constant: every request gives the same.
  EXPECT_EQ(&Gtk::WidgetShowMethodInfo::methodDocRecord(), &Gtk::WidgetShowMethodInfo::methodDocRecord());
}

// A method the generator could not bind is an undefined value when reached
// by its label, and so is its documentation record: each fails on a new
// chain that holds only the record "undefined".
TEST_F(LabelsTest, DescriptorsOfUnboundMethodsAreUndefined) {
  const std::pair<const char*, std::function<void()>> slots[] = {
      {"waitForRichText method", [] { Gtk::ClipboardWaitForRichTextMethodInfo::resolvedMethod(); }},
      {"waitForRichText record", [] { Gtk::ClipboardWaitForRichTextMethodInfo::methodDocRecord(); }},
      {"getAxes method", [] { Gtk::GestureStylusGetAxesMethodInfo::resolvedMethod(); }},
      {"getAxes record", [] { Gtk::GestureStylusGetAxesMethodInfo::methodDocRecord(); }},
  };
  const lb::CallFrame user(userSite);
  for (const auto& [what, slot] : slots) {
    try {
      slot();
      ADD_FAILURE() << what << ": no failure";
    } catch (const lb::UndefinedError& e) {
      EXPECT_EQ(calleesOf(e.callChain()), std::vector<std::string>{"undefined"}) << what;
    }
  }
}

TEST_F(LabelsTest, PropertySlotsThatDoNotApplyFailOnANewChain) {
  Gtk::Label label = Gtk::labelNew("x");
  Gtk::widgetSetName(label, "kept");
  Gtk::RadioButton radio = Gtk::radioButtonNew({});
  Gtk::Window window = Gtk::windowNew(Gtk::WindowTypePopup);
  const std::pair<const char*, std::function<void()>> placeholders[] = {
      {"write of a read-only property", [&] { Gtk::WidgetScaleFactorPropertyInfo::attributeWrite(label, 2); }},
      {"reset of a plain property", [&] { Gtk::WidgetNamePropertyInfo::attributeReset(label); }},
      {"construction of a read-only property", [] { Gtk::WidgetScaleFactorPropertyInfo::attributeInitialValue(2); }},
      {"adaptation of a read-only property", [] { Gtk::WidgetScaleFactorPropertyInfo::attributeValueAdapt(2); }},
      {"read of a write-only property", [&] { Gtk::RadioButtonGroupPropertyInfo::attributeRead(radio); }},
      {"write of a construct-only property",
       [&] { Gtk::WindowTypePropertyInfo::attributeWrite(window, Gtk::WindowTypeToplevel); }},
  };
  const lb::CallFrame user(userSite);
  std::set<std::string> sites;
  for (const auto& [what, slot] : placeholders) {
    try {
      slot();
      ADD_FAILURE() << what << ": no failure";
    } catch (const lb::UndefinedError& e) {
      ASSERT_EQ(e.callChain().size(), 1u) << what;
      EXPECT_EQ(e.callChain().front().callee, "undefined") << what;
      const lb::CallSite& site = e.callChain().front();
      sites.insert(std::string(site.path) + ":" + std::to_string(site.line));
    }
  }
  EXPECT_EQ(sites.size(), std::size(placeholders)) << "each placeholder has a site of its own";
  EXPECT_EQ(Gtk::widgetGetName(label), "kept");
  Gtk::widgetDestroy(window);
  static_assert(!Gtk::WidgetNamePropertyInfo::canReset && !Gtk::RadioButtonGroupPropertyInfo::canRead);
}

// The namespace's label constants name an attribute text wherever it is
// declared: a property of a class, of an ancestor, and a record field.
TEST_F(LabelsTest, AttributeLabelConstantsResolveOnTheObjectsType) {
  namespace Labels = Gtk::Labels;
  Gtk::Button button = Gtk::buttonNewWithLabel("Go");
  EXPECT_EQ(lb::get(button, Labels::label), "Go");
  lb::set(button, Labels::label = "Stop", Labels::name = "stopper");
  EXPECT_EQ(Gtk::buttonGetLabel(button), "Stop");
  EXPECT_EQ(Gtk::widgetGetName(button), "stopper");
  Gtk::Requisition size = Gtk::newZeroRequisition();
  lb::set(size, Labels::width = 12);
  EXPECT_EQ(lb::get(size, Labels::width), 12);
  static_assert(std::is_same_v<decltype(Labels::buttonPressEvent), const lb::AttrLabelProxy<"buttonPressEvent">>);
}
