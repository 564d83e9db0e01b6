// The generator's general rules on real GTK objects of several units: the
// properties and signals of GLib's own value types, which property accessors
// exist and what their getters give, and the call-site chains of failures.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "GtkFixture.hpp"
#include "Lumo/Gtk.hpp"
#include "Lumo/Gtk/Labels/Button.hpp"
#include "Lumo/Gtk/Labels/Paned.hpp"

namespace Gtk = Lumo::Gtk;
namespace lb = Lumo::Base;

namespace {

// Checks rules that cut across the units: GLib's own value types travel through properties and
// signals, accessors have a fixed shape, and a failure carries the chain of calls that led to it.
// The chain tests put a CallFrame for userSite in place, provoke a failure while that frame is
// alive, and reduce the exception's chain to names with calleesOf. A chain without userCode then
// shows that the failing operation did not extend its caller's chain. The death test asks the same
// of callbacks entered from C, where the only evidence is the text printed as the process dies.
class RulesTest : public GtkTest {};

// Keeps the order of the chain, newest call first, and drops units and places, so that a test can
// compare names without knowing where in a unit a call stands.
std::vector<std::string> calleesOf(const std::vector<lb::CallSite>& chain) {
  std::vector<std::string> callees;
  for (const lb::CallSite& site : chain) callees.emplace_back(site.callee);
  return callees;
}

// "Lumo.Gtk.Objects.Entry" -> "./Lumo/Gtk/Objects/Entry"
std::string sourcePathOf(std::string unit) {
  std::replace(unit.begin(), unit.end(), '.', '/');
  return "./" + unit;
}

// Marks the outermost call in the chain tests. Where an operation extends its caller's chain, this
// name is the last one in it.
constexpr lb::CallSite userSite{"userCode", "RulesTest", "RulesTest.cpp", 1, 1};

// ---- GLib's value types as properties

TEST_F(RulesTest, VariantAndClosurePropertiesReadWriteClearAndConstruct) {
  Gtk::Button button = Gtk::buttonNew();
  EXPECT_FALSE(Gtk::getActionableActionTarget(button).has_value());
  // A new variant is floating. Sinking it gives the test one reference of its own, which keeps raw
  // usable for both wrappers made from it until the unref below.
  GVariant* raw = g_variant_ref_sink(g_variant_new_int32(7));
  Gtk::setActionableActionTarget(button, lb::newGVariantFromPtr(raw));
  std::optional<lb::GVariant> target = Gtk::getActionableActionTarget(button);
  ASSERT_TRUE(target.has_value());
  EXPECT_EQ(g_variant_get_int32(static_cast<GVariant*>(target->managedPtr().peek())), 7);
  target.reset();
  Gtk::clearActionableActionTarget(button);
  EXPECT_FALSE(Gtk::getActionableActionTarget(button).has_value());
  // The value is given before any button exists, so the class to be built is named as the template
  // argument of the interface's construct function.
  Gtk::Button made = lb::constructObject<Gtk::Button>({Gtk::constructActionableActionTarget<Gtk::Button>(
      lb::newGVariantFromPtr(raw))});
  EXPECT_TRUE(Gtk::getActionableActionTarget(made).has_value());
  g_variant_unref(raw);

  // A label shows the accelerator of a closure connected to an accelerator group.
  Gtk::AccelLabel label = Gtk::accelLabelNew("Quit");
  EXPECT_FALSE(Gtk::getAccelLabelAccelClosure(label).has_value());
  GtkAccelGroup* group = gtk_accel_group_new();
  GClosure* closure = g_cclosure_new(G_CALLBACK(+[] {}), nullptr, nullptr);
  // Connecting sinks the floating closure, so the group owns it from here and the test has no
  // closure to release. It must come before the label gets the closure, because GTK accepts only
  // one that belongs to a group.
  gtk_accel_group_connect(group, GDK_KEY_q, GDK_CONTROL_MASK, GTK_ACCEL_VISIBLE, closure);
  Gtk::setAccelLabelAccelClosure(label, lb::newGClosureFromPtr(closure));
  std::optional<lb::GClosure> shown = Gtk::getAccelLabelAccelClosure(label);
  ASSERT_TRUE(shown.has_value());
  // Closures are counted, not copied: the getter has to give back the very pointer that was set.
  EXPECT_EQ(shown->managedPtr().peek(), closure);
  Gtk::clearAccelLabelAccelClosure(label);
  EXPECT_FALSE(Gtk::getAccelLabelAccelClosure(label).has_value());
  g_object_unref(group);
}

TEST_F(RulesTest, AHashTablePropertyHasADescriptorOfPlaceholdersOnly) {
  using Info = Gtk::SettingsColorHashPropertyInfo;
  static_assert(lb::AttrInfo<Info>);
  static_assert(!Info::canRead && !Info::canWrite && !Info::canReset && !Info::canConstruct);
  static_assert(std::is_same_v<lb::AttrInfoFor<Gtk::Settings, "colorHash">, Info>);
  EXPECT_EQ(Info::label, "colorHash");
  EXPECT_FALSE(Info::attributeDocRecord().has_value());
  // GTK has default settings only when there is a default screen. Without one, value() throws and
  // the test ends here.
  Gtk::Settings settings = Gtk::settingsGetDefault().value();
  // Wrapping each placeholder in a function without arguments lets one loop call them all,
  // although some take a settings object, some a value and one both.
  const std::function<void()> slots[] = {
      [&] { Info::attributeRead(settings); },         [&] { Info::attributeWrite(settings, nullptr); },
      [&] { Info::attributeReset(settings); },        [] { Info::attributeInitialValue(nullptr); },
      [] { Info::attributeValueAdapt(nullptr); },
  };
  // With this frame in place, a chain holding nothing but "undefined" proves that the placeholders
  // leave the caller out.
  const lb::CallFrame user(userSite);
  // A set keeps one entry for equal values, so two placeholders reporting the same place would
  // leave fewer than five entries at the end.
  std::set<std::uint32_t> lines;
  for (const auto& slot : slots) {
    try {
      slot();
      // Records the failure without leaving the test, so the remaining slots are still tried.
      ADD_FAILURE() << "a placeholder returned";
    } catch (const lb::UndefinedError& e) {
      EXPECT_EQ(calleesOf(e.callChain()), std::vector<std::string>{"undefined"});
      EXPECT_EQ(e.callChain().front().unit, "Lumo.Gtk.Objects.Settings");
      lines.insert(e.callChain().front().line);
    }
  }
  EXPECT_EQ(lines.size(), 5u);  // each placeholder at a place of its own
}

// ---- signals with GLib's values and lists

TEST_F(RulesTest, AParsingErrorReachesTheHandlerAsTheRuntimesGError) {
  Gtk::CssProvider provider = Gtk::cssProviderNew();
  std::vector<std::pair<std::string, int>> reported;
  Gtk::onCssProviderParsingError(provider, [&](const Gtk::CssSection& section, const lb::GError& error) {
    EXPECT_NE(section.managedPtr().peek(), nullptr);
    // Name and code are copied out of the error, so the checks after the load do not depend on how
    // long the handler's arguments live.
    reported.emplace_back(error.domainName(), error.code());
  });
  GError* error = nullptr;
  // GTK knows no property called "colour", so this text gives one parsing error, and the handler
  // is expected to run once.
  gtk_css_provider_load_from_data(static_cast<GtkCssProvider*>(provider.managedPtr().peek()),
                                  "label { colour: red; }", -1, &error);
  // The test leaves open whether the load also fills in its own error, and g_error_free must not
  // be given NULL.
  if (error != nullptr) g_error_free(error);
  // ASSERT rather than EXPECT, because the next check reads the first element.
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_EQ(reported[0].first, g_quark_to_string(GTK_CSS_PROVIDER_ERROR));
}

TEST_F(RulesTest, DropSignalsGiveTheListsFilesInOrderEachWithAReferenceOfItsOwn) {
  Gtk::PlacesSidebar sidebar = Gtk::placesSidebarNew();
  auto* raw = static_cast<GtkPlacesSidebar*>(sidebar.managedPtr().peek());
  // No drag takes place. A bare context is enough, as the signals are emitted by hand.
  GdkDragContext* context = GDK_DRAG_CONTEXT(g_object_new(GDK_TYPE_DRAG_CONTEXT, nullptr));
  GFile* destination = g_file_new_for_path("/tmp/lumo-destination");
  // The first round has no files, which in GLib is a NULL list and must arrive as an empty vector.
  // The second has three, enough to show a change of order.
  for (const std::vector<const char*>& paths :
       {std::vector<const char*>{}, std::vector<const char*>{"/tmp/lumo-a", "/tmp/lumo-b", "/tmp/lumo-c"}}) {
    GList* sources = nullptr;
    // The list takes over the reference that each new file comes with, and g_list_free_full gives
    // them all back at the end of the round.
    for (const char* path : paths) sources = g_list_append(sources, g_file_new_for_path(path));
    std::vector<std::string> requested;
    std::vector<std::string> dropped;
    std::vector<Lumo::Gio::File> kept;
    const auto requestId = Gtk::onPlacesSidebarDragActionRequested(
        sidebar, [&](const Lumo::Gdk::DragContext&, const Lumo::Gio::File& dest, const std::vector<Lumo::Gio::File>& files) {
          EXPECT_EQ(dest.managedPtr().peek(), destination);
          for (const Lumo::Gio::File& f : files) {
            char* path = g_file_get_path(static_cast<GFile*>(f.managedPtr().peek()));
            requested.emplace_back(path);
            // g_file_get_path returns a string that the caller owns. It is copied into requested
            // first and then freed.
            g_free(path);
          }
          // Copying the vector lets its wrappers outlive the emission, which is what the counts
          // below measure.
          kept = files;
          // A negative result also shows that the sign survives the way back into the emitter's
          // gint.
          return -3;
        });
    const auto dropId = Gtk::onPlacesSidebarDragPerformDrop(
        sidebar, [&](const Lumo::Gio::File&, const std::vector<Lumo::Gio::File>& files, std::int32_t) {
          dropped.assign(files.size(), "");
        });
    gint action = 0;
    g_signal_emit_by_name(raw, "drag-action-requested", context, destination, sources, &action);
    g_signal_emit_by_name(raw, "drag-perform-drop", destination, sources, GDK_ACTION_COPY);
    EXPECT_EQ(action, -3);
    EXPECT_EQ(requested, std::vector<std::string>(paths.begin(), paths.end()));
    EXPECT_EQ(dropped.size(), paths.size());
    // GTK's list and references are untouched; the kept wrappers hold one each.
    EXPECT_EQ(g_list_length(sources), paths.size());
    // One reference is the list's and one the kept wrapper's. The vector passed to the handler is
    // gone by now; had it leaked its references, the count would be higher.
    for (GList* cell = sources; cell != nullptr; cell = cell->next) EXPECT_EQ(refCount(cell->data), 2u);
    kept.clear();
    for (GList* cell = sources; cell != nullptr; cell = cell->next) EXPECT_EQ(refCount(cell->data), 1u);
    // The handlers capture this round's locals by reference, while the sidebar lives on. Left
    // connected, they would run again in the next round on variables that no longer exist.
    g_signal_handler_disconnect(raw, requestId);
    g_signal_handler_disconnect(raw, dropId);
    g_list_free_full(sources, g_object_unref);
  }
  // The wrappers made for the handlers' dest arguments ended with the emissions, so only the
  // test's own reference is left.
  EXPECT_EQ(refCount(destination), 1u);
  g_object_unref(destination);
  g_object_unref(context);
}

// ---- which accessors exist, and what getters give

// A setter that reports success, or a getter that hands over its result or
// takes more than the object, does not decide the property's shape.
template <class Get, class Object>
constexpr bool givesOptionalText = std::is_same_v<std::invoke_result_t<Get, const Object&>, std::optional<std::string>>;

TEST_F(RulesTest, AccessorsFollowOnlyTheGettersAndSettersThatQualify) {
  static_assert(givesOptionalText<decltype(&Gtk::getFontChooserFontFeatures), Gtk::FontChooser>);
  static_assert(givesOptionalText<decltype(&Gtk::getFontChooserLanguage), Gtk::FontChooser>);
  static_assert(givesOptionalText<decltype(&Gtk::getFontChooserPreviewText), Gtk::FontChooser>);
  static_assert(givesOptionalText<decltype(&Gtk::getAppChooserContentType), Gtk::AppChooser>);
  static_assert(givesOptionalText<decltype(&Gtk::getFontSelectionFontName), Gtk::FontSelection>);
  static_assert(givesOptionalText<decltype(&Gtk::getTextBufferText), Gtk::TextBuffer>);
  // Having a clear accessor and being resettable through the descriptor are two matters: all three
  // of these functions exist, but of their descriptors only the font selection's has canReset.
  static_assert(std::is_invocable_v<decltype(&Gtk::clearColorButtonRgba), const Gtk::ColorButton&>);
  static_assert(std::is_invocable_v<decltype(&Gtk::clearFontButtonFontName), const Gtk::FontButton&>);
  static_assert(std::is_invocable_v<decltype(&Gtk::clearFontSelectionFontName), const Gtk::FontSelection&>);
  static_assert(Gtk::FontSelectionFontNamePropertyInfo::canReset);
  // The clear accessors GTK always turns away reset nothing.
  static_assert(!Gtk::ColorButtonRgbaPropertyInfo::canReset && !Gtk::FontButtonFontNamePropertyInfo::canReset);

  // GTK holds no content type until one is given: absent, not a failure.
  Gtk::AppChooserButton chooser = lb::constructObject<Gtk::AppChooserButton>({});
  EXPECT_EQ(Gtk::getAppChooserContentType(chooser), std::nullopt);
  Gtk::FontChooserWidget fonts = Gtk::fontChooserWidgetNew();
  Gtk::setFontChooserPreviewText(fonts, "Sphinx");
  EXPECT_EQ(Gtk::getFontChooserPreviewText(fonts), std::optional<std::string>("Sphinx"));
  // What these two give is left open; the test asks only that reading them does not count as a
  // failure.
  EXPECT_NO_THROW((void)Gtk::getFontChooserFontFeatures(fonts));
  EXPECT_NO_THROW((void)Gtk::getFontChooserLanguage(fonts));
  Gtk::TextBuffer buffer = Gtk::textBufferNew(std::nullopt);
  Gtk::setTextBufferText(buffer, "lines");
  EXPECT_EQ(Gtk::getTextBufferText(buffer), std::optional<std::string>("lines"));
  // GTK turns NULL away from a font button's name and keeps it: the clear
  // accessor reports that.
  Gtk::FontButton button = Gtk::fontButtonNewWithFont("Sans 12");
  EXPECT_THROW(Gtk::clearFontButtonFontName(button), lb::Error);
  EXPECT_EQ(Gtk::getFontButtonFontName(button), "Sans 12");
}

// ---- call-site chains

struct ChainCase {
  // Added to the failure messages, since all cases share one set of checks.
  const char* what;
  // Makes the one call that must throw. It runs later, inside the loop, so the widgets it captures
  // by reference have to outlive the table.
  std::function<void()> fail;
  std::vector<std::string> callees;  // newest first
  // Unit expected on the newest record. The expected path is derived from it, so
  // Lumo.Gtk.Structs.TreePath must come with ./Lumo/Gtk/Structs/TreePath.
  const char* newestUnit;
};

// The chain depends on how an operation is reached. A method called directly adds its record to
// the caller's chain, which then ends in userCode. The same panedGetHandleWindow reached through
// callMethod leaves userCode out, and a checked property getter has the single record of its
// check.
TEST_F(RulesTest, FailuresCarryTheChainsTheirOperationsMake) {
  // Widgets not realized: they have none of their own GDK windows yet.
  Gtk::Paned paned = Gtk::panedNew(Gtk::OrientationHorizontal);
  Gtk::Button button = Gtk::buttonNew();
  Gtk::Layout layout = Gtk::layoutNew(std::nullopt, std::nullopt);
  const ChainCase cases[] = {
      {"a NULL result of a method", [&] { (void)Gtk::panedGetHandleWindow(paned); },
       {"checkUnexpectedReturnNULL", "panedGetHandleWindow", "userCode"}, "Lumo.Gtk.Objects.Paned"},
      {"a NULL result in another unit", [&] { (void)Gtk::layoutGetBinWindow(layout); },
       {"checkUnexpectedReturnNULL", "layoutGetBinWindow", "userCode"}, "Lumo.Gtk.Objects.Layout"},
      {"a NULL result of a record's constructor", [] { (void)Gtk::treePathNewFromString("not a path"); },
       {"checkUnexpectedReturnNULL", "treePathNewFromString", "userCode"}, "Lumo.Gtk.Structs.TreePath"},
      {"a method reached by its label", [&] { (void)lb::callMethod<"getHandleWindow">(paned); },
       {"checkUnexpectedReturnNULL", "panedGetHandleWindow"}, "Lumo.Gtk.Objects.Paned"},
      {"another method by its label", [&] { (void)lb::callMethod<"getEventWindow">(button); },
       {"checkUnexpectedReturnNULL", "buttonGetEventWindow"}, "Lumo.Gtk.Objects.Button"},
      {"a checked property getter", [&] { (void)Gtk::getButtonLabel(button); }, {"checkUnexpectedNothing"},
       "Lumo.Gtk.Objects.Button"},
  };
  // The frame has to be in place when fail runs, not when the cases are built, so it can follow
  // the table.
  const lb::CallFrame user(userSite);
  for (const ChainCase& c : cases) {
    try {
      c.fail();
      ADD_FAILURE() << c.what << ": no failure";
    } catch (const lb::Exception& e) {
      EXPECT_EQ(calleesOf(e.callChain()), c.callees) << c.what;
      const lb::CallSite& newest = e.callChain().front();
      EXPECT_EQ(newest.unit, c.newestUnit) << c.what;
      EXPECT_EQ(newest.package, "lumo-gtk-3.0.43") << c.what;
      EXPECT_EQ(newest.path, sourcePathOf(c.newestUnit)) << c.what;
      // The property getter's chain has just one record, so there is no second one to compare
      // with.
      if (e.callChain().size() > 1) {
        // The operation's record stands at its own place, after the method's.
        EXPECT_GT(newest.line, e.callChain()[1].line) << c.what;
      }
    }
  }
  // The caller's chain is back.
  EXPECT_EQ(calleesOf(lb::currentCallChain()), std::vector<std::string>{"userCode"});
}

TEST_F(RulesTest, AHandedBackWrapperFailsNamingThePointerOperationInFrontOfTheMethod) {
  Gtk::Button button = Gtk::buttonNew();
  // The wrapper gives up its pointer and its reference passes to raw, which is why the test unrefs
  // raw at the end.
  GtkButton* raw = lb::disownObject(button);
  const lb::CallFrame user(userSite);
  try {
    Gtk::widgetShow(button);
    FAIL() << "no failure";
  } catch (const lb::ManagedPtrError& e) {
    EXPECT_EQ(calleesOf(e.callChain()),
              (std::vector<std::string>{"unsafeManagedPtrCastPtr", "widgetShow", "userCode"}));
    // The object is a button, but widgetShow belongs to Widget, so the record names Widget's unit.
    EXPECT_EQ(e.callChain().front().path, "./Lumo/Gtk/Objects/Widget");
  }
  g_object_unref(raw);
}

TEST_F(RulesTest, TheUnsupportedModifyMarshallerFailsOnAChainOfItsOwn) {
  // Making the marshaller succeeds even with an empty callback. The failure is due only when it is
  // called.
  const auto marshaller = Gtk::wrap_TreeModelFilterModifyFunc(nullptr, {});
  const lb::CallFrame user(userSite);
  try {
    marshaller(nullptr, nullptr, nullptr, 0, nullptr);
    FAIL() << "no failure";
  } catch (const lb::Error& e) {
    // The frame above is alive during the call, yet userCode must not appear here.
    EXPECT_EQ(calleesOf(e.callChain()), std::vector<std::string>{"error"});
    EXPECT_EQ(e.callChain().front().unit, "Lumo.Gtk.Callbacks");
    EXPECT_EQ(e.callChain().front().path, "./Lumo/Gtk/Callbacks");
  }
}

// A marshaller is entered from C: a failing conversion's record, at its place
// in the unit, is the whole chain, whatever the caller of GTK had.
TEST(RulesDeathTest, AMarshallersFailingConversionIsTheOneRecordOfItsChain) {
  // In this style the child process runs the test program afresh up to the dying statement instead
  // of going on from a plain fork, which would be unreliable once GLib has started threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto fp = Gtk::mk_AccelGroupActivate(Gtk::wrap_AccelGroupActivate(
      nullptr, [](const Gtk::AccelGroup&, const Lumo::GObject::Object&, std::uint32_t,
                  const std::vector<Lumo::Gdk::ModifierType>&) { return true; }));
  const lb::CallFrame user(userSite);
  // The NULL group fails to convert before the handler could run, so its result does not matter.
  // The pattern ends in $, so a second record after Borrowed, such as one for userCode, would not
  // match.
  EXPECT_DEATH(fp(nullptr, nullptr, 0, 0),
               "Borrowed: a wrapper cannot be made from a NULL pointer\n"
               "  Borrowed, called at \\./Lumo/Gtk/Callbacks:[0-9]+:[0-9]+ in lumo-gtk-3\\.0\\.43:Lumo\\.Gtk\\.Callbacks\n$");
  // The call died in the child process only. This process still owns the function pointer and has
  // to free it.
  lb::safeFreeFunPtr(reinterpret_cast<void*>(fp));

  // There is no GtkTest fixture here, so GTK is started by hand, and only now, because the first
  // half calls the function pointer directly.
  ASSERT_TRUE(LumoTest::startGtk());
  Gtk::PlacesSidebar sidebar = Gtk::placesSidebarNew();
  Gtk::onPlacesSidebarDragActionRequested(
      sidebar, [](const Lumo::Gdk::DragContext&, const Lumo::Gio::File&, const std::vector<Lumo::Gio::File>&) {
        return 0;
      });
  GFile* destination = g_file_new_for_path("/tmp/lumo-destination");
  gint action = 0;
  // The NULL context is the argument that cannot be converted; the NULL sources are simply an
  // empty list. The record names the sidebar's unit, not Callbacks, since this handler is
  // connected through that unit.
  EXPECT_DEATH(g_signal_emit_by_name(sidebar.managedPtr().peek(), "drag-action-requested", nullptr, destination,
                                     nullptr, &action),
               "  Borrowed, called at \\./Lumo/Gtk/Objects/PlacesSidebar:[0-9]+:[0-9]+ in "
               "lumo-gtk-3\\.0\\.43:Lumo\\.Gtk\\.Objects\\.PlacesSidebar\n$");
  g_object_unref(destination);
}

}  // namespace
