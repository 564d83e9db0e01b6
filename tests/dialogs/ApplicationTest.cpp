// The application without a session bus: construction, registration, the
// windows it keeps (and its "window-added"/"window-removed" signals),
// accelerators for actions and its menus.
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Lumo/Gio/Objects/Menu.hpp"
#include "Lumo/Gtk.hpp"
#include "../support/NamedCalls.hpp"
#include "RefCount.hpp"

namespace Gtk = Lumo::Gtk;
namespace Gio = Lumo::Gio;
namespace lb = Lumo::Base;

namespace {

using Texts = std::vector<std::string>;

// A registered application that needs no other instance and no session bus:
// an address that leads nowhere keeps GLib from looking for (or starting) one.
class ApplicationTest : public ::testing::Test {
 protected:
  // Runs once, before the first test of this fixture registers an application. TRUE overwrites an
  // address already in the environment, so a real session bus on the machine is not used.
  static void SetUpTestSuite() { g_setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/lumo-test-bus", TRUE); }

  // A failed ASSERT here ends SetUp and skips the test body, but TearDown still runs. Everything
  // the body reaches through app() and c() is therefore in place once it starts.
  void SetUp() override {
    auto made = Gtk::applicationNew("org.lumo.DialogsTest", {Lumo::Gio::ApplicationFlagsNonUnique});
    ASSERT_TRUE(made.has_value());
    // Stored only after the check above, so `app_` is either empty or holds a working application.
    app_ = *made;
    GError* error = nullptr;
    // Registration is what starts the application up. Without it the window and inhibition calls
    // in the tests below would be refused, as UnstartedApplicationTest shows.
    ASSERT_TRUE(g_application_register(G_APPLICATION(c()), nullptr, &error)) << (error ? error->message : "");
  }

  // Destroys the windows a test leaves open, so a test body may end without closing its own.
  void TearDown() override {
    // SetUp may have stopped before there was an application, and c() would then dereference an
    // empty optional.
    if (!app_) return;
    // GTK owns this list and takes a window out of it when the window is destroyed. Walking a copy
    // keeps the loop from stepping through links that have just been freed.
    GList* windows = g_list_copy(gtk_application_get_windows(c()));
    for (GList* w = windows; w != nullptr; w = w->next) gtk_widget_destroy(GTK_WIDGET(w->data));
    g_list_free(windows);
  }

  // Lends the pointer without taking a reference. Both this and app() read `app_` unchecked, so
  // they may be called only while it holds a value.
  GtkApplication* c() const { return GTK_APPLICATION(app_->managedPtr().peek()); }
  const Gtk::Application& app() const { return *app_; }

 private:
  // Optional because the application does not exist until SetUp makes it, and applicationNew
  // itself can answer with none.
  std::optional<Gtk::Application> app_;
};

}  // namespace

TEST(ApplicationNewTest, HoldsGtksReferenceAndAnInvalidIdIsAbsent) {
  auto app = Gtk::applicationNew("org.lumo.Fresh", {});
  ASSERT_TRUE(app.has_value());
  // A count of 1 means the wrapper took over the reference GTK created and added none of its own.
  EXPECT_EQ(refCount(*app), 1u);
  EXPECT_STREQ(g_application_get_application_id(G_APPLICATION(app->managedPtr().peek())), "org.lumo.Fresh");
  // An absent id is accepted and stays absent, which the null read through GIO confirms. It is a
  // different case from the malformed id below, where no application is made.
  auto anonymous = Gtk::applicationNew(std::nullopt, {Lumo::Gio::ApplicationFlagsNonUnique});
  ASSERT_TRUE(anonymous.has_value());
  EXPECT_EQ(g_application_get_application_id(G_APPLICATION(anonymous->managedPtr().peek())), nullptr);
  // GTK refuses an id that is not one (and says so on the log): no application.
  EXPECT_EQ(Gtk::applicationNew("not an id", {}), std::nullopt);
}

// Before its start-up an application turns its windows away (GTK says so on
// the log and adds nothing) and has no session to inhibit: GTK follows the
// session it has not made yet.
TEST(UnstartedApplicationTest, WindowsAndInhibitionsAreRefusedNamingTheOperation) {
  // Made but never registered, which is the whole condition under test; the same calls work in the
  // fixture's registered application.
  auto made = Gtk::applicationNew("org.lumo.Unstarted", {Lumo::Gio::ApplicationFlagsNonUnique});
  ASSERT_TRUE(made.has_value());
  const Gtk::Application& app = *made;
  const Gtk::Window window = Gtk::windowNew(Gtk::WindowTypeToplevel);
  // The window and the application can be joined from either side, so adding the window, setting
  // its application by method and setting it by property must all be refused. Each entry's label
  // is the name of the operation it calls.
  expectEachFails<lb::Error>({
      {"applicationAddWindow", [&] { Gtk::applicationAddWindow(app, window); }},
      {"applicationWindowNew", [&] { (void)Gtk::applicationWindowNew(app); }},
      {"windowSetApplication", [&] { Gtk::windowSetApplication(window, app); }},
      {"setWindowApplication", [&] { Gtk::setWindowApplication(window, app); }},
      {"applicationInhibit", [&] { (void)Gtk::applicationInhibit(app, window, {}, std::nullopt); }},
      {"applicationUninhibit", [&] { Gtk::applicationUninhibit(app, 1); }},
      {"applicationIsInhibited", [&] { (void)Gtk::applicationIsInhibited(app, {}); }},
      {"applicationPrefersAppMenu", [&] { (void)Gtk::applicationPrefersAppMenu(app); }},
  });
  // None of the refused calls may leave the window half joined.
  EXPECT_EQ(gtk_window_get_application(GTK_WINDOW(window.managedPtr().peek())), nullptr);
  // Taking a window from no application is no window added.
  Gtk::windowSetApplication(window, std::nullopt);
  Gtk::widgetDestroy(window);
}

TEST_F(ApplicationTest, WindowsAddedAndRemovedReachTheSignalsAndTheQueries) {
  // Addresses are recorded, not wrappers, so the vectors identify the windows without holding
  // references that would disturb the counts below.
  std::vector<void*> added;
  std::vector<void*> removed;
  std::optional<Gtk::Window> keptFromHandler;
  // The handlers write to locals of this test. Both windows are therefore removed before the body
  // ends; if TearDown destroyed them instead, the removal signal would reach vectors that no
  // longer exist.
  Gtk::onApplicationWindowAdded(app(), [&](const Gtk::Window& window) {
    added.push_back(window.managedPtr().peek());
    keptFromHandler = window;
  });
  Gtk::onApplicationWindowRemoved(app(), [&](const Gtk::Window& window) { removed.push_back(window.managedPtr().peek()); });
  EXPECT_FALSE(Gtk::applicationGetActiveWindow(app()).has_value());
  EXPECT_TRUE(Gtk::applicationGetWindows(app()).empty());

  Gtk::Window plain = Gtk::windowNew(Gtk::WindowTypeToplevel);
  Gtk::applicationAddWindow(app(), plain);
  // The new window joins the application while it is being made. `added` thus gets its second
  // entry with no applicationAddWindow call.
  Gtk::ApplicationWindow appWindow = Gtk::applicationWindowNew(app());
  EXPECT_EQ(added, (std::vector<void*>{plain.managedPtr().peek(), appWindow.managedPtr().peek()}));
  ASSERT_TRUE(keptFromHandler.has_value());
  // The handler ran twice and overwrote the copy each time, so the later window remains. It is
  // still usable after the emission that delivered it.
  EXPECT_EQ(keptFromHandler->managedPtr().peek(), appWindow.managedPtr().peek());

  // The vector of wrappers adds one reference per window while it lives: one above this baseline
  // inside the scope, and back to it afterwards.
  const unsigned held = refCount(plain);
  {
    std::vector<Gtk::Window> windows = Gtk::applicationGetWindows(app());
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(refCount(plain), held + 1);
    EXPECT_EQ(Gtk::applicationGetWindows(app()).size(), 2u);  // GTK's list is left intact
  }
  EXPECT_EQ(refCount(plain), held);
  // Only the presence of an active window is checked; which of the two it is stays open, since
  // neither has been shown or focused.
  auto active = Gtk::applicationGetActiveWindow(app());
  ASSERT_TRUE(active.has_value());

  const std::uint32_t id = Gtk::applicationWindowGetId(appWindow);
  // GTK reports 0 for a window that belongs to no application, so a larger id also confirms that
  // the window was joined.
  EXPECT_GT(id, 0u);
  auto byId = Gtk::applicationGetWindowById(app(), id);
  ASSERT_TRUE(byId.has_value());
  EXPECT_EQ(byId->managedPtr().peek(), appWindow.managedPtr().peek());
  EXPECT_FALSE(Gtk::applicationGetWindowById(app(), UINT32_MAX).has_value());

  // Removed in the opposite order to adding, so that `removed` is seen to follow the calls and not
  // the order of the window list.
  Gtk::applicationRemoveWindow(app(), appWindow);
  Gtk::applicationRemoveWindow(app(), plain);
  EXPECT_EQ(removed, (std::vector<void*>{appWindow.managedPtr().peek(), plain.managedPtr().peek()}));
  EXPECT_TRUE(Gtk::applicationGetWindows(app()).empty());
  // GTK holds on to a toplevel until it is destroyed, and TearDown will not find these two because
  // they have left the application.
  Gtk::widgetDestroy(plain);
  Gtk::widgetDestroy(appWindow);
}

TEST_F(ApplicationTest, AcceleratorsForActionsBothWays) {
  Gtk::applicationSetAccelsForAction(app(), "app.quit", {"<Primary>q", "F10"});
  EXPECT_EQ(Gtk::applicationGetAccelsForAction(app(), "app.quit"), (Texts{"<Primary>q", "F10"}));
  // The lookup also works backwards, from accelerator to actions, and answers with a list because
  // several actions may share one key.
  EXPECT_EQ(Gtk::applicationGetActionsForAccel(app(), "<Primary>q"), Texts{"app.quit"});
  Gtk::applicationSetAccelsForAction(app(), "win.save", {"<Primary>s"});
  Texts described = Gtk::applicationListActionDescriptions(app());
  // Sorted first because the order of the descriptions is not something to rely on.
  std::sort(described.begin(), described.end());
  EXPECT_EQ(described, (Texts{"app.quit", "win.save"}));

  // Nothing known: empty lists, not failures.
  EXPECT_EQ(Gtk::applicationGetAccelsForAction(app(), "app.nothing"), Texts{});
  EXPECT_EQ(Gtk::applicationGetActionsForAccel(app(), "<Control><Shift>F12"), Texts{});
  // An empty list takes the action's accelerators away.
  Gtk::applicationSetAccelsForAction(app(), "app.quit", {});
  EXPECT_EQ(Gtk::applicationGetAccelsForAction(app(), "app.quit"), Texts{});
  // An action without accelerators also leaves the descriptions, so of the two set above only
  // win.save remains.
  EXPECT_EQ(Gtk::applicationListActionDescriptions(app()), Texts{"win.save"});
}

TEST_F(ApplicationTest, AcceleratorWithAParameterLeavesTheVariantToTheCaller) {
  auto parameter = lb::newGVariantFromPtr(g_variant_new_string("ü"));
  // Borrowed from `parameter`, which must stay alive for the checks below to read the variant.
  auto* variant = static_cast<::GVariant*>(parameter.managedPtr().peek());
  // The sanitized build sees a reference taken or dropped too many here.
  Gtk::applicationAddAccelerator(app(), "<Primary>o", "app.open", parameter);
  EXPECT_STREQ(g_variant_get_string(variant, nullptr), "ü");
  // The parameter becomes part of the action's detailed name. The test does not spell that name
  // out but passes it back to the reverse lookup, which must lead to the same accelerator.
  const Texts actions = Gtk::applicationGetActionsForAccel(app(), "<Primary>o");
  ASSERT_EQ(actions.size(), 1u);
  EXPECT_EQ(Gtk::applicationGetAccelsForAction(app(), actions[0]), Texts{"<Primary>o"});
  // Removal must name the same action and parameter as the addition, because together they
  // identify the entry.
  Gtk::applicationRemoveAccelerator(app(), "app.open", parameter);
  EXPECT_EQ(Gtk::applicationGetActionsForAccel(app(), "<Primary>o"), Texts{});

  // Without a parameter the detailed name is just the action's name, so it can be compared
  // directly.
  Gtk::applicationAddAccelerator(app(), "F5", "app.reload", std::nullopt);
  EXPECT_EQ(Gtk::applicationGetActionsForAccel(app(), "F5"), Texts{"app.reload"});
  Gtk::applicationRemoveAccelerator(app(), "app.reload", std::nullopt);
  EXPECT_EQ(Gtk::applicationGetActionsForAccel(app(), "F5"), Texts{});
}

TEST_F(ApplicationTest, AnAcceleratorActivatesItsActionInAWindow) {
  int activations = 0;
  // The action is called "quit" here and "app.quit" below, because actions in the application's
  // own map are addressed with the prefix "app.".
  GSimpleAction* action = g_simple_action_new("quit", nullptr);
  g_signal_connect(action, "activate", G_CALLBACK(+[](GSimpleAction*, GVariant*, gpointer count) {
                     ++*static_cast<int*>(count);
                   }),
                   &activations);
  g_action_map_add_action(G_ACTION_MAP(c()), G_ACTION(action));
  // The map holds its own reference, so the one from g_simple_action_new is given up.
  g_object_unref(action);
  Gtk::applicationSetAccelsForAction(app(), "app.quit", {"<Primary>q"});

  Gtk::ApplicationWindow window = Gtk::applicationWindowNew(app());
  // Showing the window and then draining the pending events gives it a GdkWindow, which the key
  // event needs as its target.
  Gtk::widgetShowAll(window);
  while (gtk_events_pending()) gtk_main_iteration();
  // The key press as the window receives it from the display.
  GdkKeymapKey* keys = nullptr;
  gint count = 0;
  // Finds a physical key that produces q in the current keymap. The ASSERT guards `keys[0]` below,
  // which would be invalid if there were none.
  ASSERT_TRUE(gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(gdk_display_get_default()), GDK_KEY_q,
                                                &keys, &count));
  GdkEvent* key = gdk_event_new(GDK_KEY_PRESS);
  // gdk_event_free drops a reference on the event's window, so the event has to be given one of
  // its own.
  key->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(GTK_WIDGET(window.managedPtr().peek()))));
  key->key.keyval = GDK_KEY_q;
  key->key.state = GDK_CONTROL_MASK;
  // GTK looks at the hardware key and its group as well as the keyval when it matches
  // accelerators, so a keyval alone would not be enough.
  key->key.hardware_keycode = static_cast<guint16>(keys[0].keycode);
  key->key.group = static_cast<guint8>(keys[0].group);
  g_free(keys);
  // A hand-made event comes from no device, so the seat's keyboard is filled in as for a real key
  // press.
  gdk_event_set_device(key, gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_display_get_default())));
  // Dispatches the event before returning, so the count can be checked straight away without
  // running the main loop. The window is left for TearDown.
  gtk_main_do_event(key);
  gdk_event_free(key);
  EXPECT_EQ(activations, 1);
}

TEST_F(ApplicationTest, MenusAbsentOrErrorsAsGtkDeclaresThem) {
  EXPECT_FALSE(Gtk::applicationGetAppMenu(app()).has_value());
  EXPECT_FALSE(Gtk::getApplicationAppMenu(app()).has_value());
  // These readers throw when there is no menu, while the app menu readers above return an empty
  // optional. Callers have to treat the two kinds differently.
  struct Missing {
    const char* operation;
    std::function<void()> read;
  } const missing[] = {
      {"applicationGetMenubar", [&] { (void)Gtk::applicationGetMenubar(app()); }},
      {"getApplicationMenubar", [&] { (void)Gtk::getApplicationMenubar(app()); }},
      {"applicationGetMenuById", [&] { (void)Gtk::applicationGetMenuById(app(), ""); }},
  };
  for (const Missing& m : missing) {
    SCOPED_TRACE(m.operation);
    try {
      m.read();
      ADD_FAILURE() << "a menu that is not there was read";
    } catch (const lb::NullResultError& e) {
      EXPECT_EQ(e.operation(), m.operation);
    }
  }

  // One menu serves as both menubar and app menu, so the count at the end covers the references of
  // both setters and both readers.
  auto menu = lb::wrapObject<Gio::Menu>(g_menu_new());
  Gtk::applicationSetMenubar(app(), menu);
  EXPECT_EQ(Gtk::applicationGetMenubar(app()).managedPtr().peek(), menu.managedPtr().peek());
  Gtk::applicationSetAppMenu(app(), menu);
  auto appMenu = Gtk::applicationGetAppMenu(app());
  ASSERT_TRUE(appMenu.has_value());
  EXPECT_EQ(appMenu->managedPtr().peek(), menu.managedPtr().peek());
  // Drops the wrapper's reference early; otherwise the final count would be 2 instead of 1.
  appMenu.reset();
  Gtk::applicationSetMenubar(app(), std::nullopt);
  Gtk::applicationSetAppMenu(app(), std::nullopt);
  EXPECT_THROW((void)Gtk::applicationGetMenubar(app()), lb::NullResultError);
  EXPECT_FALSE(Gtk::applicationGetAppMenu(app()).has_value());
  // Only `menu` itself is left, so clearing both menus released what the application held and the
  // reads leaked nothing.
  EXPECT_EQ(refCount(menu), 1u);
}

TEST_F(ApplicationTest, InhibitionWithoutASessionManager) {
  // Nobody to ask: GTK answers 0 and reports nothing inhibited.
  EXPECT_FALSE(Gtk::applicationIsInhibited(app(), {}));
  EXPECT_FALSE(Gtk::applicationIsInhibited(
      app(), {Gtk::ApplicationInhibitFlagsLogout, Gtk::ApplicationInhibitFlagsIdle}));
  Gtk::Window window = Gtk::windowNew(Gtk::WindowTypeToplevel);
  Gtk::applicationAddWindow(app(), window);
  const std::uint32_t cookie =
      Gtk::applicationInhibit(app(), window, {Gtk::ApplicationInhibitFlagsSuspend}, std::string_view("ünïcode"));
  // A cookie other than 0 stands for an inhibition that has to be given back, while 0 means there
  // is nothing to release. The test accepts either for a call with a window.
  if (cookie != 0) Gtk::applicationUninhibit(app(), cookie);
  // Both the window and the reason may be left out.
  EXPECT_EQ(Gtk::applicationInhibit(app(), std::nullopt, {}, std::nullopt), 0u);
  Gtk::widgetDestroy(window);
}
