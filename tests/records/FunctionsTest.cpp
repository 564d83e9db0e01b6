// Static functions of the records, on real GTK calls.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <vector>

#include "Lumo/Gtk/Structs/BindingArg.hpp"
#include "Lumo/Gtk/Structs/BindingEntry.hpp"
#include "Lumo/Gtk/Structs/BindingSet.hpp"
#include "Lumo/Gtk/Structs/BindingSignal.hpp"

namespace {

using namespace Lumo::Gtk;

// The arguments reach GTK as a list of the records' own structures, which
// GTK copies into the signal it binds to the key; the wrappers keep theirs.
TEST(RecordFunctions, BindingEntryAddSignallHandsGtkTheArguments) {
  ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
  const BindingSet set = Lumo::Base::viewPtr<BindingSet>(gtk_binding_set_new("LumoRecordsFunctions"));
  const BindingArg count = newZeroBindingArg();
  setBindingArgArgType(count, G_TYPE_LONG);
  Lumo::Base::unsafeManagedPtrGetPtr(count)->d.long_data = -3;
  const BindingArg label = newZeroBindingArg();
  setBindingArgArgType(label, G_TYPE_STRING);
  Lumo::Base::unsafeManagedPtrGetPtr(label)->d.string_data = const_cast<char*>("lumo");

  bindingEntryAddSignall(set, GDK_KEY_F7, {Lumo::Gdk::ModifierTypeControlMask}, "lumo-signal", {count, label, count});

  const auto entry = getBindingSetEntries(set);
  ASSERT_TRUE(entry.has_value());
  EXPECT_EQ(getBindingEntryKeyval(*entry), static_cast<std::uint32_t>(GDK_KEY_F7));
  const auto signal = getBindingEntrySignals(*entry);
  ASSERT_TRUE(signal.has_value());
  EXPECT_EQ(getBindingSignalSignalName(*signal), "lumo-signal");
  ASSERT_EQ(getBindingSignalNArgs(*signal), 3u);
  const GtkBindingArg* copied = Lumo::Base::unsafeManagedPtrGetPtr(*signal)->args;
  EXPECT_EQ(copied[0].d.long_data, -3);
  EXPECT_STREQ(copied[1].d.string_data, "lumo");
  EXPECT_EQ(copied[2].d.long_data, -3);
  // The wrappers still own their records.
  EXPECT_EQ(getBindingArgArgType(count), G_TYPE_LONG);
  EXPECT_EQ(getBindingArgArgType(label), G_TYPE_STRING);

  // No arguments: GTK is handed the empty list.
  bindingEntryAddSignall(set, GDK_KEY_F8, {}, "lumo-empty", {});
  gtk_binding_entry_remove(Lumo::Base::unsafeManagedPtrGetPtr(set), GDK_KEY_F7, GDK_CONTROL_MASK);
  const auto second = getBindingSetEntries(set);
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ(getBindingSignalNArgs(*getBindingEntrySignals(*second)), 0u);
  gtk_binding_entry_remove(Lumo::Base::unsafeManagedPtrGetPtr(set), GDK_KEY_F8, GdkModifierType(0));
}

}  // namespace
