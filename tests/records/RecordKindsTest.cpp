// The three kinds of record: how each is allocated, copied, boxed in GValues
// and released, and what free methods leave behind.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstring>
#include <string>

#include "Lumo/Gtk/Structs/ActionableInterface.hpp"
#include "Lumo/Gtk/Structs/Border.hpp"
#include "Lumo/Gtk/Structs/ContainerClass.hpp"
#include "Lumo/Gtk/Structs/FixedChild.hpp"
#include "Lumo/Gtk/Structs/MountOperationHandlerIface_.hpp"
#include "Lumo/Gtk/Structs/MountOperationHandler_.hpp"
#include "Lumo/Gtk/Structs/PageRange.hpp"
#include "Lumo/Gtk/Structs/RequestedSize.hpp"
#include "Lumo/Gtk/Structs/Requisition.hpp"
#include "Lumo/Gtk/Structs/StockItem.hpp"
#include "Lumo/Gtk/Structs/TargetEntry.hpp"
#include "Lumo/Gtk/Structs/TextAttributes.hpp"
#include "Lumo/Gtk/Structs/TextBTree.hpp"
#include "Lumo/Gtk/Structs/TextIter.hpp"
#include "Lumo/Gtk/Structs/TreeIter.hpp"
#include "Lumo/Gtk/Structs/WidgetClass.hpp"

namespace {

using namespace Lumo::Gtk;
using Lumo::Base::WrapperKind;

// Lends the C structure behind a wrapper to checks that look at its bytes, address or reference
// count. Ownership does not move.
template <class W>
auto* raw(const W& w) {
  return Lumo::Base::unsafeManagedPtrGetPtr(w);
}

// One boxed record with a layout: how to make one and a field that tells
// two structures apart.
template <class W, auto makeZero, auto getField, auto setField>
struct BoxedCase {
  using Wrapper = W;
  // The record's own functions come in as template arguments, so the typed tests can use make, get
  // and set without knowing which record or field they handle.
  static W make() { return makeZero(); }
  static auto get(const W& w) { return getField(w); }
  static void set(const W& w, int v) { setField(w, v); }
};

using BoxedCases = ::testing::Types<
    BoxedCase<Requisition, newZeroRequisition, getRequisitionHeight, setRequisitionHeight>,
    BoxedCase<Border, newZeroBorder, getBorderBottom, setBorderBottom>,
    BoxedCase<TreeIter, newZeroTreeIter, getTreeIterStamp, setTreeIterStamp>,
    BoxedCase<TargetEntry, newZeroTargetEntry, getTargetEntryInfo, setTargetEntryInfo>,
    BoxedCase<TextAttributes, newZeroTextAttributes, getTextAttributesLetterSpacing,
              setTextAttributesLetterSpacing>>;

// Test names carry the record's name rather than the whole case type.
struct BoxedCaseName {
  // The index GoogleTest passes is not needed, since the name follows from the type alone.
  template <class Case>
  static std::string GetName(int) {
    // For Requisition the registered name is "GtkRequisition", which gives the test name
    // "Requisition".
    const std::string name = g_type_name(Case::Wrapper::gtypeLookup());
    return name.substr(3);  // without "Gtk"
  }
};

// The fixture holds no state; it only gives the typed tests a suite to belong to.
template <class Case>
class BoxedRecord : public ::testing::Test {};
// Each typed test below runs once for every entry of BoxedCases, so a record added there is
// covered by all of them.
TYPED_TEST_SUITE(BoxedRecord, BoxedCases, BoxedCaseName);

TYPED_TEST(BoxedRecord, IsZeroFilledAndTypedThroughItsGType) {
  using W = typename TypeParam::Wrapper;
  static_assert(Lumo::Base::GBoxed<W>);
  const W a = TypeParam::make();
  const W b = TypeParam::make();
  EXPECT_EQ(TypeParam::get(a), 0);
  // Equality asks whether two wrappers hold the same structure, not whether the contents match: a
  // and b are both all zero and still differ.
  EXPECT_FALSE(a == b);
  EXPECT_TRUE(a == a);
  EXPECT_EQ(W::gtypeLookup(), W::valueTypeLookup());
  EXPECT_TRUE(G_TYPE_IS_BOXED(W::gtypeLookup()));
}

TYPED_TEST(BoxedRecord, RoundTripsThroughAGValue) {
  using W = typename TypeParam::Wrapper;
  const W original = TypeParam::make();
  // The fresh record reads 0, so a 7 coming back can only have travelled through the GValue.
  TypeParam::set(original, 7);

  GValue value = G_VALUE_INIT;
  g_value_init(&value, W::valueTypeLookup());
  W::storeInValue(&value, original);
  const std::optional<W> read = W::readFromValue(&value);
  // Stops here on an empty result, because the next line dereferences it.
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(TypeParam::get(*read), 7);

  // Storing nothing puts a null box into the value, and reading that gives an empty optional
  // rather than a wrapper around null.
  W::storeInValue(&value, std::nullopt);
  EXPECT_EQ(g_value_get_boxed(&value), nullptr);
  EXPECT_FALSE(W::readFromValue(&value).has_value());
  g_value_unset(&value);
  // The wrapper keeps its own structure through all of it.
  EXPECT_EQ(TypeParam::get(original), 7);
}

// Every boxed record but the reference-counted TextAttributes is copied when
// it goes into or comes out of a GValue.
TEST(BoxedRecord, AGValueHoldsACopyOfItsOwn) {
  const Requisition original = newZeroRequisition();
  GValue value = G_VALUE_INIT;
  g_value_init(&value, Requisition::valueTypeLookup());
  Requisition::storeInValue(&value, original);
  const Requisition first = *Requisition::readFromValue(&value);
  const Requisition second = *Requisition::readFromValue(&value);
  // Each read makes a structure of its own, so two reads of the same value do not compare equal.
  EXPECT_FALSE(first == second);
  EXPECT_FALSE(first == original);
  setRequisitionWidth(first, 5);
  // The 5 written to first reaches neither the GValue nor the original; a fresh read still gives
  // 0.
  EXPECT_EQ(getRequisitionWidth(*Requisition::readFromValue(&value)), 0);
  EXPECT_EQ(getRequisitionWidth(original), 0);
  g_value_unset(&value);
}

TEST(BoxedRecord, ZeroTextAttributesCountOneReference) {
  const TextAttributes attributes = newZeroTextAttributes();
  EXPECT_EQ(raw(attributes)->refcount, 1u);
  GValue value = G_VALUE_INIT;
  g_value_init(&value, TextAttributes::valueTypeLookup());
  TextAttributes::storeInValue(&value, attributes);
  // The GValue took a second reference to the same structure, so the count goes from 1 to 2 where
  // other boxed records would be copied.
  EXPECT_EQ(raw(attributes)->refcount, 2u);
  // Reading shares the structure: a new reference, not a copy.
  EXPECT_TRUE(*TextAttributes::readFromValue(&value) == attributes);
  // The temporary wrapper of the read above has already given back its reference, so the unset
  // takes the count from 2 to 1.
  g_value_unset(&value);
  EXPECT_EQ(raw(attributes)->refcount, 1u);
  setTextAttributesIndent(attributes, 3);
  EXPECT_EQ(getTextAttributesIndent(attributes), 3);
}

TEST(BoxedRecord, TextIterHasALayoutButNoFields) {
  const TextIter iter = newZeroTextIter();
  GtkTextIter zero;
  // Clears the whole structure, padding included, because the comparison goes byte by byte.
  std::memset(&zero, 0, sizeof zero);
  EXPECT_EQ(std::memcmp(raw(iter), &zero, sizeof zero), 0);
}

// Plain records are byte copies the binding makes and frees itself.
template <class W>
void expectPlainCopy(const W& original) {
  // Checked at compile time, so a record of another kind cannot be passed here by mistake.
  static_assert(W::kind == WrapperKind::Plain && Lumo::Base::CallocPtr<W>);
  // A pattern other than zero shows that the copy really took the bytes and was not just a new
  // zeroed record. It also leaves pointer members meaningless, so nothing here may follow them.
  std::memset(raw(original), 0x5a, sizeof(typename W::CType));
  const W copy = Lumo::Base::newPtr<W>(raw(original));
  EXPECT_FALSE(copy == original);
  EXPECT_EQ(std::memcmp(raw(copy), raw(original), sizeof(typename W::CType)), 0);
  std::memset(raw(copy), 0, sizeof(typename W::CType));
  // The copy was zeroed, yet the original still begins with 0x5a, so the two do not share memory.
  EXPECT_EQ(reinterpret_cast<unsigned char*>(raw(original))[0], 0x5a);
}

TEST(PlainRecord, ZeroAllocationsAreIndependentByteCopies) {
  expectPlainCopy(newZeroRequestedSize());
  expectPlainCopy(newZeroPageRange());
  expectPlainCopy(newZeroFixedChild());
  expectPlainCopy(newZeroWidgetClass());
  expectPlainCopy(newZeroContainerClass());
  expectPlainCopy(newZeroActionableInterface());
}

// GTK installs no header for this structure; the binding lays it out itself.
TEST(PlainRecord, PrivateLayoutIsAllocatedAndCopied) {
  static_assert(Lumo::Base::CallocPtr<MountOperationHandlerIface_>);
  const MountOperationHandlerIface_ iface = newZeroMountOperationHandlerIface_();
  // Given a plain record, newPtr allocates a second structure and leaves the first with its
  // wrapper.
  const auto copy = Lumo::Base::newPtr<MountOperationHandlerIface_>(raw(iface));
  EXPECT_FALSE(copy == iface);
}

TEST(OpaqueRecord, IsNeverCopiedNorReleased) {
  static_assert(TextBTree::kind == WrapperKind::Opaque);
  static_assert(!Lumo::Base::CallocPtr<TextBTree>);
  // Only the address of this block is used; its contents are never read.
  auto* tree = reinterpret_cast<GtkTextBTree*>(g_malloc(16));
  {
    const TextBTree view = Lumo::Base::viewPtr<TextBTree>(tree);
    // With no known layout there is nothing to copy, so newPtr keeps the very pointer it was
    // given, unlike for a plain record.
    const TextBTree copy = Lumo::Base::newPtr<TextBTree>(tree);
    EXPECT_TRUE(view == copy);
    EXPECT_EQ(raw(copy), tree);
  }
  // Both wrappers have gone out of scope by now; had either released the block, this would free it
  // a second time.
  g_free(tree);  // still ours: neither wrapper released it
  static_assert(MountOperationHandler_::kind == WrapperKind::Opaque);
}

TEST(FreeMethod, HandsTheStructureBack) {
  const Requisition requisition = requisitionNew();
  // Copying the wrapper makes no new structure: both wrappers share one structure and its
  // ownership.
  const Requisition shared = requisition;
  const Requisition copy = requisitionCopy(requisition);
  requisitionFree(requisition);
  // The free went through requisition, but shared loses the structure with it. Every further use
  // throws, a second free included, so the memory is released just once.
  EXPECT_THROW(getRequisitionWidth(shared), Lumo::Base::ManagedPtrError);
  EXPECT_THROW(requisitionFree(shared), Lumo::Base::ManagedPtrError);
  EXPECT_THROW(requisitionCopy(requisition), Lumo::Base::ManagedPtrError);
  EXPECT_EQ(getRequisitionWidth(copy), 0);  // the copy is its own structure
}

TEST(FreeMethod, RefusesAStructureTheWrapperDoesNotOwn) {
  // This structure lives on the stack, so handing it to GTK's free would be an error; the
  // transient wrapper does not own it and throws instead.
  GtkRequisition lent{3, 4};
  Lumo::Base::withTransient<Requisition>(&lent, [](const Requisition& r) {
    EXPECT_THROW(requisitionFree(r), Lumo::Base::ManagedPtrError);
    // The refused free leaves the wrapper usable inside the callback.
    EXPECT_EQ(getRequisitionWidth(r), 3);
  });
  EXPECT_EQ(lent.height, 4);
}

TEST(FreeMethod, UnrefHandsBackOneReference) {
  const TextAttributes attributes = textAttributesNew();
  // The wrapper returned by ref holds its own reference to the same structure, unlike a plain copy
  // of the wrapper. Unref through second therefore disowns second alone and leaves attributes with
  // a count of 1.
  const TextAttributes second = textAttributesRef(attributes);
  EXPECT_TRUE(second == attributes);
  textAttributesUnref(second);
  EXPECT_THROW(getTextAttributesIndent(second), Lumo::Base::ManagedPtrError);
  EXPECT_EQ(raw(attributes)->refcount, 1u);
}

// GTK frees a stock item it is handed together with its strings.
TEST(FreeMethod, StockItemGoesWithItsStrings) {
  const StockItem item = newZeroStockItem();
  // The strings are allocated with g_strdup because GTK releases them with the item; a string
  // literal here would make that release invalid.
  setStockItemStockId(item, g_strdup("lumo-item"));
  setStockItemLabel(item, g_strdup("_Lumo"));
  const StockItem shared = item;
  stockItemFree(item);
  EXPECT_THROW(getStockItemLabel(shared), Lumo::Base::ManagedPtrError);
  EXPECT_THROW(stockItemFree(shared), Lumo::Base::ManagedPtrError);
}

TEST(FreeMethod, TextIterCopyAndFree) {
  const TextIter iter = newZeroTextIter();
  const TextIter copy = textIterCopy(iter);
  EXPECT_FALSE(copy == iter);
  textIterFree(copy);
  // The second free is stopped by the wrapper before GTK sees the pointer again.
  EXPECT_THROW(textIterFree(copy), Lumo::Base::ManagedPtrError);
}

}  // namespace
