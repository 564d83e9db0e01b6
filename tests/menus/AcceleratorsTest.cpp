// Accelerator groups, the accelerator map, accelerator labels and texts, and
// key bindings: a closure connected to a key runs on that key and no longer
// once disconnected, and what is bound through a binding set GTK found is
// bound in GTK's own set.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <string>
#include <tuple>
#include <vector>

#include "Lumo/Base/Attributes.hpp"
#include "Lumo/Base/GClosure.hpp"
#include "Lumo/Gtk/LabelNames.hpp"
#include "MenusFixture.hpp"

namespace {

namespace Gtk = Lumo::Gtk;
namespace Gdk = Lumo::Gdk;
using namespace Menus;

// Modifier lists are compared as whole vectors, so a result equal to this holds Control and
// nothing else.
const std::vector<Gdk::ModifierType> control{Gdk::ModifierTypeControlMask};

// GTK passes the group, the object, the key and its modifiers, then the closure's own data, here
// the counter's address. Returning TRUE marks the key as handled, which is what makes
// accelGroupsActivate answer true.
gboolean countActivation(GtkAccelGroup*, GObject*, guint, GdkModifierType, gpointer count) {
  ++*static_cast<int*>(count);
  return TRUE;
}

// The closure keeps only the address of `count`, so the counter must outlive every activation of
// the closure.
Lumo::Base::GClosure counting(int& count) {
  return Lumo::Base::wrapGClosure(g_cclosure_new(G_CALLBACK(countActivation), &count, nullptr));
}

TEST(AccelGroup, ConnectedClosureRunsOnItsKeyUntilDisconnected) {
  const Gtk::Window window = Gtk::windowNew(Gtk::WindowTypeToplevel);
  const Gtk::AccelGroup group = Gtk::accelGroupNew();
  // Activation starts from the window and looks through the groups attached to it, so an
  // unattached group would never see the key.
  Gtk::windowAddAccelGroup(window, group);
  int count = 0;
  const Lumo::Base::GClosure closure = counting(count);
  Gtk::accelGroupConnect(group, GDK_KEY_q, control, {Gtk::AccelFlagsVisible}, closure);
  EXPECT_EQ(Gtk::accelGroupFromAccelClosure(closure), std::optional<Gtk::AccelGroup>(group));

  EXPECT_TRUE(Gtk::accelGroupsActivate(window, GDK_KEY_q, control));
  // The modifiers are part of the match: plain q finds no entry, and the count stays at 1 from the
  // call before.
  EXPECT_FALSE(Gtk::accelGroupsActivate(window, GDK_KEY_q, {}));
  EXPECT_EQ(count, 1);
  const std::optional<std::vector<Gtk::AccelGroupEntry>> entries = Gtk::accelGroupQuery(group, GDK_KEY_q, control);
  ASSERT_TRUE(entries);
  ASSERT_EQ(entries->size(), 1u);
  // The closure was connected by key, not by accelerator path, so the entry has no path quark.
  EXPECT_EQ(Gtk::getAccelGroupEntryAccelPathQuark((*entries)[0]), 0u);

  // The predicate is asked about the group's entries until it accepts one, and that entry's key is
  // the result. Comparing the closure as well shows that it comes back as the one connected.
  const Gtk::AccelKey key = Gtk::accelGroupFind(group, [&](const Gtk::AccelKey& k, const Lumo::Base::GClosure& c) {
    return Gtk::getAccelKeyAccelKey(k) == GDK_KEY_q && c == closure;
  });
  EXPECT_EQ(Gtk::getAccelKeyAccelMods(key), control);
  expectFailures(
      {{"accelGroupFind",
        [&] { Gtk::accelGroupFind(group, [](const Gtk::AccelKey&, const Lumo::Base::GClosure&) { return false; }); }}});

  // The first call removes the only entry for the key, so the second has nothing to disconnect and
  // answers false.
  EXPECT_TRUE(Gtk::accelGroupDisconnectKey(group, GDK_KEY_q, control));
  EXPECT_FALSE(Gtk::accelGroupDisconnectKey(group, GDK_KEY_q, control));
  EXPECT_FALSE(Gtk::accelGroupsActivate(window, GDK_KEY_q, control));
  EXPECT_EQ(count, 1);
  EXPECT_FALSE(Gtk::accelGroupFromAccelClosure(closure).has_value());
  Gtk::windowRemoveAccelGroup(window, group);
  Gtk::widgetDestroy(window);
}

TEST(AccelGroup, LockingIsCounted) {
  const Gtk::AccelGroup group = Gtk::accelGroupNew();
  // Two locks and one unlock leave a count of 1, still locked; the second unlock brings it to 0.
  Gtk::accelGroupLock(group);
  Gtk::accelGroupLock(group);
  Gtk::accelGroupUnlock(group);
  EXPECT_TRUE(Gtk::accelGroupGetIsLocked(group));
  Gtk::accelGroupUnlock(group);
  EXPECT_FALSE(Gtk::accelGroupGetIsLocked(group));
}

TEST(Accelerator, TextsParseAndName) {
  struct Case {
    const char* text;
    std::uint32_t key;
    std::vector<Gdk::ModifierType> mods;
  };
  const Case cases[] = {
      {"<Control>q", GDK_KEY_q, control},
      {"<Shift><Control>F5", GDK_KEY_F5, {Gdk::ModifierTypeShiftMask, Gdk::ModifierTypeControlMask}},
      {"a", GDK_KEY_a, {}},
      {"", 0, {}},
      {"<Bogus>x", 0, {}},
  };
  // Text that does not parse gives key 0 with no modifiers: in "<Bogus>x" the unknown modifier
  // spoils the whole text, and x is not returned alone.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Gtk::acceleratorParse(c.text), std::make_tuple(c.key, c.mods));
  }
  // The name is the form meant for storing and parsing back, the label the one shown to users. The
  // name need not repeat the text parsed: "<Control>q" is written as "<Primary>q".
  EXPECT_EQ(Gtk::acceleratorName(GDK_KEY_q, control), "<Primary>q");
  EXPECT_EQ(Gtk::acceleratorGetLabel(GDK_KEY_q, control), "Ctrl+Q");
  EXPECT_TRUE(Gtk::acceleratorValid(GDK_KEY_q, control));
  // A modifier key cannot be an accelerator by itself.
  EXPECT_FALSE(Gtk::acceleratorValid(GDK_KEY_Control_L, {}));
}

TEST(AccelMap, EntriesChangeUnlessLocked) {
  const std::string path = "<MenusTest>/File/Open";
  // The map is shared by the whole process, so the entry outlasts this test; the path's own prefix
  // keeps it apart from others.
  Gtk::accelMapAddEntry(path, GDK_KEY_o, control);
  const auto [found, key] = Gtk::accelMapLookupEntry(path);
  ASSERT_TRUE(found);
  EXPECT_EQ(Gtk::getAccelKeyAccelKey(key), GDK_KEY_o);
  EXPECT_EQ(Gtk::getAccelKeyAccelMods(key), control);
  EXPECT_FALSE(std::get<0>(Gtk::accelMapLookupEntry("<MenusTest>/Nowhere")));

  // The last argument lets the change replace conflicting accelerators. Even so, the same call is
  // refused below while the path is locked.
  EXPECT_TRUE(Gtk::accelMapChangeEntry(path, GDK_KEY_p, control, true));
  EXPECT_EQ(Gtk::getAccelKeyAccelKey(std::get<1>(Gtk::accelMapLookupEntry(path))), GDK_KEY_p);
  Gtk::accelMapLockPath(path);
  EXPECT_FALSE(Gtk::accelMapChangeEntry(path, GDK_KEY_r, control, true));
  Gtk::accelMapUnlockPath(path);
  EXPECT_EQ(Gtk::accelMapGet(), Gtk::accelMapGet());
}

TEST(AccelLabel, ShowsTheAcceleratorItIsGiven) {
  const Gtk::AccelLabel label = Gtk::accelLabelNew("Open");
  EXPECT_FALSE(Gtk::accelLabelGetAccelWidget(label).has_value());
  Gtk::accelLabelSetAccel(label, GDK_KEY_o, control);
  // The braces turn the key macro's int into the unsigned type keys have here.
  EXPECT_EQ(Gtk::accelLabelGetAccel(label), std::make_tuple(std::uint32_t{GDK_KEY_o}, control));
  const Gtk::Button button = Gtk::buttonNewWithLabel("open");
  Gtk::accelLabelSetAccelWidget(label, button);
  EXPECT_EQ(Gtk::accelLabelGetAccelWidget(label), std::optional<Gtk::Widget>(button));
}

// GTK keeps each binding set for the program and stores the address it is
// given in the entries bound through it: a found set is GTK's own, so a
// binding made through one find is seen through another, and outlives the
// wrapper (under ASan, a copy freed with its wrapper would be read here).
TEST(BindingSet, BindingsMadeThroughAFoundSetAreGtks) {
  EXPECT_FALSE(Gtk::bindingSetFind("NoSuchBindingSet").has_value());
  const Gtk::Entry entry = Gtk::entryNew();  // GtkEntry's class makes its set
  // A key the display's keymap has: GTK's key lookup goes through it.
  const std::vector<Gdk::ModifierType> controlShift{Gdk::ModifierTypeShiftMask, Gdk::ModifierTypeControlMask};
  // The handler counts by reference, so this total covers both ways of activating the binding
  // below.
  int activations = 0;
  Gtk::onEntryActivate(entry, [&] { ++activations; });
  {
    const std::optional<Gtk::BindingSet> set = Gtk::bindingSetFind("GtkEntry");
    ASSERT_TRUE(set.has_value());
    EXPECT_EQ(Gtk::getBindingSetSetName(*set), "GtkEntry");
    // The parser answers with the token it expected when it fails; none means the whole binding
    // was read.
    EXPECT_EQ(Gtk::bindingEntryAddSignalFromString(*set, "bind \"<Control><Shift>F9\" { \"activate\" () }"),
              Lumo::GLib::TokenTypeNone);
  }
  const std::optional<Gtk::BindingSet> again = Gtk::bindingSetFind("GtkEntry");
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(again, Gtk::bindingSetFind("GtkEntry"));
  // The key is tried twice, through the set itself and then through the entry, whose class leads
  // GTK to the same set. Each emits "activate" once, hence 2.
  EXPECT_TRUE(Gtk::bindingSetActivate(*again, GDK_KEY_F9, controlShift, entry));
  EXPECT_TRUE(Gtk::bindingsActivate(entry, GDK_KEY_F9, controlShift));
  EXPECT_EQ(activations, 2);

  // The set lives as long as the program, so a binding left in it would act on every later entry.
  Gtk::bindingEntryRemove(*again, GDK_KEY_F9, controlShift);
  EXPECT_FALSE(Gtk::bindingsActivate(entry, GDK_KEY_F9, controlShift));
  EXPECT_EQ(activations, 2);
}

TEST(Shortcuts, LabelAndShortcutKeepTheirAccelerators) {
  const Gtk::ShortcutLabel label = Gtk::shortcutLabelNew("<Control>q");
  EXPECT_EQ(Gtk::shortcutLabelGetAccelerator(label), "<Control>q");
  EXPECT_FALSE(Gtk::shortcutLabelGetDisabledText(label).has_value());
  Gtk::shortcutLabelSetDisabledText(label, "");
  EXPECT_EQ(Gtk::shortcutLabelGetDisabledText(label), "") << "empty is present, not absent";
  Gtk::shortcutLabelSetAccelerator(label, "<Shift>F1");
  EXPECT_EQ(Gtk::shortcutLabelGetAccelerator(label), "<Shift>F1");

  namespace L = Lumo::Gtk::Labels;
  const Gtk::ShortcutsShortcut shortcut =
      Lumo::Base::newWithAttributes<Gtk::ShortcutsShortcut>(L::accelerator = "<Control>s", L::title = "Säve");
  EXPECT_EQ(Gtk::getShortcutsShortcutAccelerator(shortcut), "<Control>s");
  EXPECT_EQ(Gtk::getShortcutsShortcutTitle(shortcut), "Säve");
  // Clearing makes the property absent, unlike setting an empty text, which the label above
  // reports as present.
  Gtk::clearShortcutsShortcutAccelerator(shortcut);
  EXPECT_FALSE(Gtk::getShortcutsShortcutAccelerator(shortcut).has_value());
}

}  // namespace
