// Results of the namespace functions: optional against checked NULLs, out
// cells, texts GTK hands over, GError results.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "Lumo/Base/GError.hpp"
#include "Lumo/Gtk.hpp"

namespace {

using Lumo::Gdk::ModifierType;

// A window holding one button labelled "Go", made through GTK itself.
struct WindowWithButton {
  // GTK keeps a reference of its own to a toplevel window until it is destroyed, so dropping this
  // wrapper alone would not close the window.
  Lumo::Gtk::Window window = Lumo::Base::newObject<Lumo::Gtk::Window>(GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL)));
  Lumo::Gtk::Button button = Lumo::Base::newObject<Lumo::Gtk::Button>(GTK_BUTTON(gtk_button_new_with_label("Go")));

  WindowWithButton() {
    gtk_container_add(GTK_CONTAINER(Lumo::Base::unsafeManagedPtrCastPtr(window)),
                      GTK_WIDGET(Lumo::Base::unsafeManagedPtrCastPtr(button)));
  }
  // Destroying the window takes the button inside it along; the wrappers are released afterwards,
  // when the members are destroyed.
  ~WindowWithButton() { gtk_widget_destroy(GTK_WIDGET(Lumo::Base::unsafeManagedPtrCastPtr(window))); }
};

TEST(Results, FindingWidgetsIsOptionalOrChecked) {
  WindowWithButton w;
  // GTK looks for a label that matches the pattern and then for the nearest widget of the given
  // type, so "Go" leads from the label inside the button to the button itself.
  const auto found = Lumo::Gtk::testFindWidget(w.window, "Go", GTK_TYPE_BUTTON);
  ASSERT_TRUE(found.has_value());
  // Compares the C pointers, since the two wrappers are separate objects around the same widget.
  EXPECT_EQ(Lumo::Base::unsafeManagedPtrCastPtr(*found), GTK_WIDGET(Lumo::Base::unsafeManagedPtrCastPtr(w.button)));
  EXPECT_EQ(Lumo::Gtk::testFindWidget(w.window, "nomatch*", GTK_TYPE_BUTTON), std::nullopt);

  const Lumo::Gtk::Widget label = Lumo::Gtk::testFindLabel(w.window, "G*");
  // The result is typed as a plain Widget, so the class of the instance is checked at run time.
  EXPECT_TRUE(GTK_IS_LABEL(Lumo::Base::unsafeManagedPtrCastPtr(label)));
  try {
    // The same failed search that gave nullopt above throws here, and the exception names the
    // operation. The line after the call is reached only if nothing was thrown.
    Lumo::Gtk::testFindLabel(w.window, "nomatch*");
    ADD_FAILURE() << "no exception";
  } catch (const Lumo::Base::NullResultError& e) {
    EXPECT_EQ(e.operation(), "testFindLabel");
  }
}

TEST(Results, WidgetsFoundHoldAReferenceOfTheirOwn) {
  WindowWithButton w;
  GObject* button = G_OBJECT(Lumo::Base::unsafeManagedPtrCastPtr(w.button));
  // Only the difference is checked, because the starting count depends on who else holds the
  // button: its wrapper and the window. The inner scope ends the found wrapper's life, which must
  // give back exactly the one reference it took.
  const guint before = button->ref_count;
  {
    const auto found = Lumo::Gtk::testFindWidget(w.window, "Go", GTK_TYPE_BUTTON);
    EXPECT_EQ(button->ref_count, before + 1);
  }
  EXPECT_EQ(button->ref_count, before);
}

TEST(Results, ASimpleTestWindowHoldsAReferenceOfItsOwn) {
  GObject* window = nullptr;
  guint withWrapper = 0;
  {
    const Lumo::Gtk::Widget made = Lumo::Gtk::testCreateSimpleWindow("T", "text");
    window = G_OBJECT(Lumo::Base::unsafeManagedPtrCastPtr(made));
    // A reference of the test's own keeps the window alive past the wrapper; without it the count
    // below might be read from freed memory. It is taken before `withWrapper` is recorded, so the
    // wrapper's release accounts for the whole difference of one.
    g_object_ref(window);
    withWrapper = window->ref_count;
  }
  EXPECT_EQ(window->ref_count, withWrapper - 1);
  // Left open: GTK quits the main loop when the window is destroyed.
  g_object_unref(window);
}

TEST(Results, TextsRoundTripThroughGtk) {
  GtkWidget* entry = gtk_entry_new();
  const auto wrapped = Lumo::Base::newObject<Lumo::Gtk::Widget>(entry);
  // The empty text has to come back as an empty string, and the last one holds characters of
  // several bytes, so a length counted in characters instead of bytes would cut it short.
  for (const std::string text : {"", "plain", "Ça va ✓"}) {
    Lumo::Gtk::testTextSet(wrapped, text);
    EXPECT_EQ(Lumo::Gtk::testTextGet(wrapped), text);
  }
}

TEST(Results, OutCellsComeBackInParameterOrder) {
  // Pure red: the largest channel gives v = 1, the spread gives s = (1 - 0) / 1 = 1, and red is
  // where the hue circle starts, so h = 0.
  const auto [h, s, v] = Lumo::Gtk::rgbToHsv(1.0, 0.0, 0.0);
  EXPECT_DOUBLE_EQ(h, 0.0);
  EXPECT_DOUBLE_EQ(s, 1.0);
  EXPECT_DOUBLE_EQ(v, 1.0);

  const auto [key, modifiers] = Lumo::Gtk::acceleratorParse("<Control>q");
  EXPECT_EQ(key, static_cast<std::uint32_t>(GDK_KEY_q));
  EXPECT_EQ(modifiers, std::vector<ModifierType>{Lumo::Gdk::ModifierTypeControlMask});
  // The name is the form that can be parsed again, and GTK writes Control as <Primary> in it, so
  // it differs from the text parsed above. The label is the form shown to users.
  EXPECT_EQ(Lumo::Gtk::acceleratorName(key, modifiers), "<Primary>q");
  EXPECT_EQ(Lumo::Gtk::acceleratorGetLabel(key, modifiers), "Ctrl+Q");
}

// Failure shows only in the values: key 0, no key codes where GTK gives no array, and no modifiers
// where the mask is 0.
TEST(Results, AnAcceleratorThatDoesNotParseGivesNoKeyCodes) {
  const auto [key, codes, modifiers] = Lumo::Gtk::acceleratorParseWithKeycode("bogus<<");
  EXPECT_EQ(key, 0u);
  EXPECT_TRUE(codes.empty());
  EXPECT_TRUE(modifiers.empty());
}

TEST(Results, NothingIsCurrentOutsideAnEvent) {
  EXPECT_EQ(Lumo::Gtk::getCurrentEvent(), std::nullopt);
  EXPECT_EQ(Lumo::Gtk::grabGetCurrent(), std::nullopt);
  // Zero is GDK_CURRENT_TIME, which GTK answers when there is no event to take a time from.
  EXPECT_EQ(Lumo::Gtk::getCurrentEventTime(), 0u);
  const auto [hasState, state] = Lumo::Gtk::getCurrentEventState();
  EXPECT_FALSE(hasState);
  EXPECT_TRUE(state.empty());
}

TEST(Results, RcStateOfABadTokenReadsAsNormal) {
  GScanner* scanner = g_scanner_new(nullptr);
  g_scanner_input_text(scanner, "42", 2);
  const auto wrapped = Lumo::Base::viewPtr<Lumo::GLib::Scanner>(scanner);
  // "42" scans as a number where a state keyword is due. The token returned is then the one GTK
  // expected; G_TOKEN_NONE would mean success. Normal is the zero of its enumeration, so a state
  // left at zero reads as that.
  const auto [token, state] = Lumo::Gtk::rcParseState(wrapped);
  EXPECT_NE(token, static_cast<guint>(G_TOKEN_NONE));
  EXPECT_EQ(state, Lumo::Gtk::StateTypeNormal);
  g_scanner_destroy(scanner);
}

TEST(Results, RcPriorityKeepsWhatGtkDidNotReplace) {
  GScanner* scanner = g_scanner_new(nullptr);
  g_scanner_input_text(scanner, "42", 2);
  const auto wrapped = Lumo::Base::viewPtr<Lumo::GLib::Scanner>(scanner);
  // The priority goes in as well as out. Theme is not the zero of its enumeration, so getting it
  // back shows that the caller's value reached the cell and survived the failed parse.
  const auto [token, priority] = Lumo::Gtk::rcParsePriority(wrapped, Lumo::Gtk::PathPriorityTypeTheme);
  EXPECT_NE(token, static_cast<guint>(G_TOKEN_NONE));
  EXPECT_EQ(priority, Lumo::Gtk::PathPriorityTypeTheme);
  g_scanner_destroy(scanner);
}

// No parent window is given, and no handler exists for the made-up scheme, so GIO's "not
// supported" error must arrive with its domain and code intact.
TEST(Results, ShowUriRaisesGtksError) {
  try {
    Lumo::Gtk::showUriOnWindow(std::nullopt, "lumo-nonexistent-scheme:x", 0);
    ADD_FAILURE() << "no exception";
  } catch (const Lumo::Base::GError& e) {
    EXPECT_EQ(e.domain(), G_IO_ERROR);
    EXPECT_EQ(e.code(), G_IO_ERROR_NOT_SUPPORTED);
  }
}

TEST(Results, AllTypesEndWhereGtkCounted) {
  // GTK's types are registered lazily, so this has to come before the listing for the button type
  // to be certain to appear.
  Lumo::Gtk::testRegisterAllTypes();
  const auto [types, count] = Lumo::Gtk::testListAllTypes();
  // The C array ends in a zero type as well as having a count; equal sizes show that the
  // terminator did not get into the vector.
  EXPECT_EQ(types.size(), count);
  EXPECT_NE(std::find(types.begin(), types.end(), GTK_TYPE_BUTTON), types.end());
}

TEST(Results, PumpingEventsEnds) {
  WindowWithButton w;
  // Showing the window queues events, which gives the loop below something to drain; it stops once
  // GTK reports none pending.
  gtk_widget_show_all(GTK_WIDGET(Lumo::Base::unsafeManagedPtrCastPtr(w.window)));
  while (Lumo::Gtk::eventsPending()) Lumo::Gtk::mainIteration();
  // Outside a main loop GTK answers as if a quit were pending.
  EXPECT_TRUE(Lumo::Gtk::mainIterationDo(false));
  // The iterations above never enter gtk_main, so the nesting level stays at 0.
  EXPECT_EQ(Lumo::Gtk::mainLevel(), 0u);
}

}  // namespace
