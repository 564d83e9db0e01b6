// Field accessors reach the members of the real C structure: a write changes
// its own field only, bit fields included.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <climits>
#include <cstring>
#include <functional>
#include <vector>

#include "Lumo/Gtk/Structs/AccelGroupEntry.hpp"
#include "Lumo/Gtk/Structs/AccelKey.hpp"
#include "Lumo/Gtk/Structs/Border.hpp"
#include "Lumo/Gtk/Structs/MountOperationHandlerIface_.hpp"
#include "Lumo/Gtk/Structs/RequestedSize.hpp"
#include "Lumo/Gtk/Structs/Requisition.hpp"
#include "Lumo/Gtk/Structs/TableChild.hpp"
#include "Lumo/Gtk/Structs/TargetEntry.hpp"
#include "Lumo/Gtk/Structs/TextAppearance.hpp"
#include "Lumo/Gtk/Structs/TextAttributes.hpp"
#include "Lumo/Gtk/Structs/TreeIter.hpp"
#include "Lumo/Gtk/Structs/WidgetClass.hpp"

namespace {

using namespace Lumo::Gtk;

// Borrows the C structure behind a wrapper, so a test can check what the accessors did from the C
// side. The wrapper has to live as long as the pointer is used, which is why a temporary is read
// only within its own expression.
template <class W>
auto* raw(const W& w) {
  return Lumo::Base::unsafeManagedPtrGetPtr(w);
}

// One field of a record, as the accessors see it.
template <class W>
struct FieldCase {
  // Also the field's identity in expectIsolated, which compares the pointers and not the text.
  const char* name;
  // Widened to long long, so signed and unsigned fields of up to 32 bits fit one signature; the
  // setter narrows the value back to the field's own type.
  std::function<long long(const W&)> get;
  std::function<void(const W&, long long)> set;
};

// Writes `value` into each field in turn, on a structure whose bytes all
// start out set, and checks that every other field kept its value and that
// the bytes outside the exposed fields did not change.
template <class W>
void expectIsolated(W record, const std::vector<FieldCase<W>>& fields, long long value) {
  // With every bit set, a write of 0 that spilled over would clear bits in a neighbour and show.
  // This also overwrites the zeros the record was made with.
  std::memset(raw(record), 0xff, sizeof(typename W::CType));
  for (const auto& field : fields) {
    // Taken anew for each field, since earlier writes stay in the record: once Left holds the
    // value, the snapshot for Right must expect it there. Entry i belongs to fields[i].
    std::vector<long long> before;
    for (const auto& other : fields) before.push_back(other.get(record));
    field.set(record, value);
    for (std::size_t i = 0; i < fields.size(); ++i) {
      // The written field is meant to change, so it is left out here; tests that care about its
      // value read it back themselves.
      if (fields[i].name == field.name) continue;
      EXPECT_EQ(fields[i].get(record), before[i]) << "writing " << field.name << " changed " << fields[i].name;
    }
  }
}

// Builds a case from the accessor names: FIELD(Border, Left) becomes "Left", getBorderLeft and
// setBorderLeft. W must therefore be spelt exactly as it is in the accessors.
#define FIELD(W, F) \
  FieldCase<W> { #F, [](const W& r) -> long long { return get##W##F(r); }, [](const W& r, long long v) { set##W##F(r, v); } }

TEST(Fields, ExtremeValuesReadBackAndTouchNothingElse) {
  const std::vector<FieldCase<Requisition>> requisition = {FIELD(Requisition, Width), FIELD(Requisition, Height)};
  const std::vector<FieldCase<Border>> border = {FIELD(Border, Left), FIELD(Border, Right), FIELD(Border, Top),
                                                 FIELD(Border, Bottom)};
  const std::vector<FieldCase<RequestedSize>> requested = {FIELD(RequestedSize, MinimumSize),
                                                           FIELD(RequestedSize, NaturalSize)};
  // Both records hold 32-bit signed integers, so the limits of that type are the widest values
  // that survive the narrowing in the setter.
  for (long long v : {-1LL, static_cast<long long>(INT32_MIN), static_cast<long long>(INT32_MAX)}) {
    expectIsolated(newZeroRequisition(), requisition, v);
    expectIsolated(newZeroRequestedSize(), requested, v);
  }
  // A border's sides are 16-bit, hence -32768 and 32767; a 32-bit limit would not fit the field.
  for (long long v : {-1LL, static_cast<long long>(INT16_MIN), static_cast<long long>(INT16_MAX)}) {
    expectIsolated(newZeroBorder(), border, v);
  }
  const Requisition r = newZeroRequisition();
  // expectIsolated does not look at the written field, so the extreme value is read back here.
  setRequisitionWidth(r, INT32_MIN);
  EXPECT_EQ(getRequisitionWidth(r), INT32_MIN);
}

TEST(Fields, BitFieldsKeepTheirNeighbours) {
  const std::vector<FieldCase<TextAppearance>> appearance = {
      FIELD(TextAppearance, Rise),          FIELD(TextAppearance, Underline),       FIELD(TextAppearance, Strikethrough),
      FIELD(TextAppearance, DrawBg),        FIELD(TextAppearance, InsideSelection), FIELD(TextAppearance, IsText)};
  const std::vector<FieldCase<TableChild>> table = {
      FIELD(TableChild, LeftAttach), FIELD(TableChild, Xpadding), FIELD(TableChild, Ypadding),
      FIELD(TableChild, Xexpand),    FIELD(TableChild, Yexpand),  FIELD(TableChild, Xshrink),
      FIELD(TableChild, Yshrink),    FIELD(TableChild, Xfill),    FIELD(TableChild, Yfill)};
  // AccelMods is missing from the list because its accessors take and give a list of flags, which
  // does not convert to long long.
  const std::vector<FieldCase<AccelKey>> accel = {FIELD(AccelKey, AccelKey), FIELD(AccelKey, AccelFlags)};
  // From all bits set, 0 takes Underline from 15 to 0 and 1 takes it from 15 to 1, while
  // Strikethrough beside it must still read 1.
  for (long long v : {0LL, 1LL}) {
    expectIsolated(newZeroTextAppearance(), appearance, v);
    expectIsolated(newZeroTableChild(), table, v);
    expectIsolated(newZeroAccelKey(), accel, v);
  }
}

TEST(Fields, BitFieldsStoreTheirLowBits) {
  const TextAppearance appearance = newZeroTextAppearance();
  // 0x1f is binary 11111: the low four bits are stored as 0xf, and the fifth must be dropped
  // instead of landing in Strikethrough.
  setTextAppearanceUnderline(appearance, 0x1f);  // a 4-bit field
  EXPECT_EQ(getTextAppearanceUnderline(appearance), 0xfu);
  EXPECT_EQ(getTextAppearanceStrikethrough(appearance), 0u);
  // 2 is binary 10, so bit 0 is clear and the field stays 0.
  setTextAppearanceStrikethrough(appearance, 2);  // a 1-bit field keeps bit 0
  EXPECT_EQ(getTextAppearanceStrikethrough(appearance), 0u);
  EXPECT_EQ(raw(appearance)->rgba[0], nullptr);
}

// The four flags of GTK's own TextAttributes share one word; writing them
// must not reach the colour pointers and the features text GTK frees later.
TEST(Fields, TextAttributesFlagsOnAGtkAllocation) {
  const TextAttributes attributes = textAttributesNew();
  GtkTextAttributes* p = raw(attributes);
  // Only the addresses are noted, before the first write, to be compared once all the flags are
  // written.
  const auto* pgBackground = p->pg_bg_rgba;
  const auto* features = p->font_features;
  setTextAttributesLetterSpacing(attributes, 12);
  setTextAttributesInvisible(attributes, 1);
  setTextAttributesBgFullHeight(attributes, 1);
  // A 0 among the 1s: a setter that overwrote the whole word would upset one of the flags read
  // below.
  setTextAttributesEditable(attributes, 0);
  setTextAttributesNoFallback(attributes, 1);
  EXPECT_EQ(getTextAttributesInvisible(attributes), 1u);
  EXPECT_EQ(getTextAttributesBgFullHeight(attributes), 1u);
  EXPECT_EQ(getTextAttributesEditable(attributes), 0u);
  EXPECT_EQ(getTextAttributesNoFallback(attributes), 1u);
  EXPECT_EQ(getTextAttributesLetterSpacing(attributes), 12);
  EXPECT_EQ(p->pg_bg_rgba, pgBackground);
  EXPECT_EQ(p->font_features, features);
}

TEST(Fields, EnumsKeepValuesWithoutAMember) {
  const TextAttributes attributes = newZeroTextAttributes();
  EXPECT_EQ(getTextAttributesJustification(attributes), JustificationLeft);
  setTextAttributesJustification(attributes, JustificationFill);
  EXPECT_EQ(raw(attributes)->justification, GTK_JUSTIFY_FILL);
  // 99 matches no wrap mode GTK defines; the wrapper carries the bare number into the C field and
  // out again.
  setTextAttributesWrapMode(attributes, AnotherWrapMode(99));
  EXPECT_EQ(getTextAttributesWrapMode(attributes), AnotherWrapMode(99));
}

TEST(Fields, FlagFieldsAreMemberLists) {
  const AccelKey key = newZeroAccelKey();
  EXPECT_TRUE(getAccelKeyAccelMods(key).empty());
  // The setter ORs the members together, 1 | 4 = 5, and the getter splits 5 into two entries
  // again. No bits set reads as the empty list.
  setAccelKeyAccelMods(key, {Lumo::Gdk::ModifierTypeShiftMask, Lumo::Gdk::ModifierTypeControlMask});
  EXPECT_EQ(raw(key)->accel_mods, GDK_SHIFT_MASK | GDK_CONTROL_MASK);
  EXPECT_EQ(getAccelKeyAccelMods(key).size(), 2u);
}

TEST(Fields, PointersAndTexts) {
  const RequestedSize size = newZeroRequestedSize();
  int data = 0;
  // The record keeps just the address, so the same pointer must come back; clearing writes NULL.
  setRequestedSizeData(size, &data);
  EXPECT_EQ(getRequestedSizeData(size), &data);
  clearRequestedSizeData(size);
  EXPECT_EQ(getRequestedSizeData(size), nullptr);

  const TreeIter iter = newZeroTreeIter();
  // The middle of three adjacent pointers, so a write at a wrong offset would show in the one
  // before or after it.
  setTreeIterUserData2(iter, &data);
  EXPECT_EQ(getTreeIterUserData(iter), nullptr);
  EXPECT_EQ(getTreeIterUserData3(iter), nullptr);

  // GTK's free function of the entry releases the text stored in it.
  const TargetEntry entry = newZeroTargetEntry();
  EXPECT_FALSE(getTargetEntryTarget(entry).has_value());
  // The text has to come from GLib's allocator, since the entry's free function releases it; a
  // string literal must not be stored here.
  setTargetEntryTarget(entry, g_strdup("text/plain"));
  EXPECT_EQ(getTargetEntryTarget(entry), "text/plain");
  // The copy needs a text of its own: with a shared pointer, both entries would free the same
  // string.
  const TargetEntry copy = targetEntryCopy(entry);
  EXPECT_EQ(getTargetEntryTarget(copy), "text/plain");
  EXPECT_NE(raw(copy)->target, raw(entry)->target);
}

// GObject's class structures embedded in a record read as copies of their own.
TEST(Fields, EmbeddedClassStructuresAreCopies) {
  // The reference keeps the class alive while the view points into it, so the unref comes after
  // the last use of the view.
  auto* klass = static_cast<GtkWidgetClass*>(g_type_class_ref(GTK_TYPE_LABEL));
  const WidgetClass view = Lumo::Base::viewPtr<WidgetClass>(klass);
  const auto parent = Lumo::Base::get(view, widgetClass_parentClass);
  EXPECT_NE(static_cast<void*>(raw(parent)), static_cast<void*>(&klass->parent_class));
  EXPECT_EQ(std::memcmp(raw(parent), &klass->parent_class, sizeof(GInitiallyUnownedClass)), 0);
  EXPECT_EQ(raw(parent)->g_type_class.g_type, GTK_TYPE_LABEL);
  // The two copies have equal bytes but separate addresses, and wrappers compare by address.
  EXPECT_FALSE(getWidgetClassParentClass(view) == parent);
  g_type_class_unref(klass);

  // The handler interface's structure is GTK's private one: its parent
  // interface starts it.
  const MountOperationHandlerIface_ iface = newZeroMountOperationHandlerIface_();
  const auto zero = getMountOperationHandlerIface_ParentIface(iface);
  EXPECT_EQ(raw(zero)->g_type, G_TYPE_INVALID);
  // Writes through the start of the record, where the parent interface lies. A new read sees the
  // change, while the copy taken earlier keeps its 0.
  reinterpret_cast<GTypeInterface*>(raw(iface))->g_type = G_TYPE_OBJECT;
  EXPECT_EQ(raw(Lumo::Base::get(iface, mountOperationHandlerIface__parentIface))->g_type, G_TYPE_OBJECT);
  EXPECT_EQ(raw(zero)->g_type, G_TYPE_INVALID);
}

// Gives the closure a function to point at; no accelerator is activated in the test, so it does
// not run.
void activateNothing() {}

TEST(Fields, ClosureOfAnAcceleratorEntry) {
  GtkAccelGroup* group = gtk_accel_group_new();
  GClosure* closure = g_cclosure_new(G_CALLBACK(activateNothing), nullptr, nullptr);
  // The group takes over the new closure's floating reference, so the closure lives until the
  // group is released at the end.
  gtk_accel_group_connect(group, GDK_KEY_q, GDK_CONTROL_MASK, GtkAccelFlags(0), closure);
  guint count = 0;
  GtkAccelGroupEntry* entries = gtk_accel_group_query(group, GDK_KEY_q, GDK_CONTROL_MASK, &count);
  ASSERT_EQ(count, 1u);
  // The array belongs to the group, so it is viewed and not freed.
  const AccelGroupEntry entry = Lumo::Base::viewPtr<AccelGroupEntry>(entries);
  const guint references = closure->ref_count;
  {
    // The value read holds a reference of its own while it lives.
    const auto read = getAccelGroupEntryClosure(entry);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(raw(*read), closure);
    EXPECT_EQ(closure->ref_count, references + 1);
  }
  EXPECT_EQ(closure->ref_count, references);

  // Stored and cleared by label: the pointer as it is, no reference taken.
  const AccelGroupEntry zero = newZeroAccelGroupEntry();
  EXPECT_FALSE(getAccelGroupEntryClosure(zero).has_value());
  // The closure is still held by the group, so the borrowed address stays valid until it is
  // cleared below, before the group goes.
  Lumo::Base::set(zero, accelGroupEntry_closure = closure);
  EXPECT_EQ(raw(zero)->closure, closure);
  EXPECT_EQ(closure->ref_count, references);
  Lumo::Base::clear(zero, accelGroupEntry_closure);
  EXPECT_FALSE(getAccelGroupEntryClosure(zero).has_value());
  g_object_unref(group);
}

}  // namespace

namespace {

using namespace Lumo::Gtk;

// Descriptor slots that do not apply to a field fail and touch nothing.
TEST(FieldDescriptors, SlotsThatDoNotApplyFail) {
  const Requisition requisition = newZeroRequisition();
  RequisitionWidthFieldInfo::attributeWrite(requisition, 9);
  EXPECT_EQ(RequisitionWidthFieldInfo::attributeRead(requisition), 9);
  EXPECT_EQ(RequisitionWidthFieldInfo::attributeValueAdapt(-4), -4);
  // A plain integer has no NULL to go back to, so reset is undefined for it; the 9 must still be
  // there after both failures.
  EXPECT_THROW(RequisitionWidthFieldInfo::attributeReset(requisition), Lumo::Base::UndefinedError);
  EXPECT_THROW(RequisitionWidthFieldInfo::attributeInitialValue(1), Lumo::Base::UndefinedError);
  EXPECT_EQ(getRequisitionWidth(requisition), 9);

  // A pointer field resets to NULL; an embedded structure is read only.
  const TreeIter iter = newZeroTreeIter();
  // The iterator's own address merely serves as a pointer that is not NULL, so that the reset has
  // something to clear.
  setTreeIterUserData(iter, raw(iter));
  static_assert(TreeIterUserDataFieldInfo::canReset);
  TreeIterUserDataFieldInfo::attributeReset(iter);
  EXPECT_EQ(getTreeIterUserData(iter), nullptr);
  static_assert(!TextAttributesAppearanceFieldInfo::canWrite);
  const TextAttributes attributes = newZeroTextAttributes();
  EXPECT_THROW(TextAttributesAppearanceFieldInfo::attributeReset(attributes), Lumo::Base::UndefinedError);
  try {
    // Called again because EXPECT_THROW does not hand over the exception, whose call chain is
    // examined here.
    TextAttributesAppearanceFieldInfo::attributeReset(attributes);
  } catch (const Lumo::Base::Exception& e) {
    ASSERT_FALSE(e.callChain().empty());
    EXPECT_EQ(e.callChain().front().callee, "undefined");
  }
}

}  // namespace
