// Static functions of the records, on real GTK calls.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <vector>

#include "Lumo/GLib/Structs/String.hpp"
#include "Lumo/Base/GValue.hpp"
#include "Lumo/Gtk/Structs/BindingArg.hpp"
#include "Lumo/Gtk/Structs/BindingEntry.hpp"
#include "Lumo/Gtk/Structs/BindingSet.hpp"
#include "Lumo/Gtk/Structs/BindingSignal.hpp"
#include "Lumo/Gtk/Structs/RcProperty.hpp"

namespace {

using namespace Lumo::Gtk;

// The arguments reach GTK as a list of the records' own structures, which
// GTK copies into the signal it binds to the key; the wrappers keep theirs.
TEST(RecordFunctions, BindingEntryAddSignallHandsGtkTheArguments) {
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

// A parser fills the caller's own GValue and answers with GTK's boolean.
TEST(RecordFunctions, RcPropertyParserFillsTheCallersValue) {
  const auto pspec =
      Lumo::Base::newGParamSpecFromPtr(g_param_spec_boxed("border", "", "", GTK_TYPE_BORDER, G_PARAM_READABLE));
  const auto value = Lumo::Base::newGValue(GTK_TYPE_BORDER);
  const GValue* cValue = Lumo::Base::unsafeManagedPtrGetPtr(value);
  const auto text = Lumo::Base::wrapBoxed<Lumo::GLib::String>(g_string_new("{ 1, 2, 3, 4 }"));
  EXPECT_TRUE(rcPropertyParseBorder(pspec, text, value));
  const auto* border = static_cast<const GtkBorder*>(g_value_get_boxed(cValue));
  ASSERT_NE(border, nullptr);
  EXPECT_EQ(border->left, 1);
  EXPECT_EQ(border->bottom, 4);

  // Text GTK cannot read: false, and the value stays as it was.
  g_string_assign(Lumo::Base::unsafeManagedPtrGetPtr(text), "no border");
  EXPECT_FALSE(rcPropertyParseBorder(pspec, text, value));
  EXPECT_EQ(static_cast<const GtkBorder*>(g_value_get_boxed(cValue))->top, 3);
}

}  // namespace
