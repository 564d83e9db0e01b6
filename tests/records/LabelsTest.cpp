// Fields and methods reached by label, construction from settings, and the
// documentation records of the descriptors.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <string>

#include "Lumo/Gtk/Labels/Requisition.hpp"
#include "Lumo/Gtk/Labels/TreePath.hpp"
#include "Lumo/Gtk/Structs/Requisition.hpp"
#include "Lumo/Gtk/Structs/TextAttributes.hpp"
#include "Lumo/Gtk/Structs/TreeIter.hpp"
#include "Lumo/Gtk/Structs/TreePath.hpp"

namespace {

using namespace Lumo::Gtk;
using Lumo::Base::get;
using Lumo::Base::set;

// Each value crosses over between the two ways of access: what is set by label is read by a plain
// getter too, so both must reach the same field.
TEST(Labels, ReadWriteAndResetFields) {
  const Requisition requisition = newZeroRequisition();
  set(requisition, requisition_width = 3, requisition_height = -4);
  EXPECT_EQ(get(requisition, requisition_width), 3);
  EXPECT_EQ(getRequisitionHeight(requisition), -4);

  const TreeIter iter = newZeroTreeIter();
  // Only the address of cell matters, as a pointer that is easy to recognise; nothing reads
  // through it.
  int cell = 0;
  set(iter, treeIter_userData = static_cast<gpointer>(&cell));
  EXPECT_EQ(get(iter, treeIter_userData), &cell);
  // Clearing a pointer field by label writes null into it.
  Lumo::Base::clear(iter, treeIter_userData);
  EXPECT_EQ(getTreeIterUserData(iter), nullptr);
}

// Settings are applied on top of a zeroed record, so a field that is not named stays 0: with only
// the height given as 9, the width reads 0.
TEST(Labels, ConstructionFromSettings) {
  const Requisition empty = Lumo::Base::newWithAttributes<Requisition>();
  EXPECT_EQ(getRequisitionWidth(empty), 0);
  EXPECT_EQ(getRequisitionHeight(empty), 0);
  const Requisition made = Lumo::Base::newWithAttributes<Requisition>(requisition_height = 9);
  EXPECT_EQ(getRequisitionWidth(made), 0);
  EXPECT_EQ(getRequisitionHeight(made), 9);
  EXPECT_FALSE(made == empty);

  // The reference-counted record is made by its own zero fill.
  const TextAttributes attributes = Lumo::Base::newWithAttributes<TextAttributes>(textAttributes_indent = 2);
  EXPECT_EQ(getTextAttributesIndent(attributes), 2);
  // A bare fill with zero bytes would leave this count at 0; the record has to start with the one
  // reference its wrapper will give back.
  EXPECT_EQ(Lumo::Base::unsafeManagedPtrGetPtr(attributes)->refcount, 1u);
}

TEST(Labels, MethodsByLabel) {
  const Requisition requisition = Lumo::Base::newWithAttributes<Requisition>(requisition_width = 6);
  // The label "copy" picks the record's copy method, which returns a new structure carrying the
  // width 6.
  const Requisition copy = Lumo::Base::callMethod<"copy">(requisition);
  EXPECT_FALSE(copy == requisition);
  EXPECT_EQ(getRequisitionWidth(copy), 6);
  // Freeing by label disowns the wrapper just as the plain free function does, hence the exception
  // on the next read.
  Lumo::Base::callMethod<"free">(copy);
  EXPECT_THROW(getRequisitionWidth(copy), Lumo::Base::ManagedPtrError);
}

TEST(Labels, DocumentationRecords) {
  struct Case {
    // The row keeps a reference, not a copy, so each record must outlive the table.
    const Lumo::Base::ResolvedSymbolInfo& record;
    const char* name;
    const char* anchor;
  };
  // The start shared by the links. A row's anchor completes it, for example with
  // "Requisition.html#g:attr:width"; fields use the g:attr: form and methods the v: form. The
  // package version is part of the text, so it must change together with the links.
  const std::string page = "/package/lumo-gtk-3.0.43/docs/Lumo-Gtk-Structs-";
  const Case cases[] = {
      {RequisitionWidthFieldInfo::attributeDocRecord(), "Lumo.Gtk.Structs.Requisition.width",
       "Requisition.html#g:attr:width"},
      {TreeIterUserData2FieldInfo::attributeDocRecord(), "Lumo.Gtk.Structs.TreeIter.userData2",
       "TreeIter.html#g:attr:userData2"},
      {RequisitionCopyMethodInfo::methodDocRecord(), "Lumo.Gtk.Structs.Requisition.requisitionCopy",
       "Requisition.html#v:requisitionCopy"},
      {TreePathFreeMethodInfo::methodDocRecord(), "Lumo.Gtk.Structs.TreePath.treePathFree",
       "TreePath.html#v:treePathFree"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.record.qualifiedName, c.name);
    const std::string link(c.record.documentationLink);
    // The search accepts the expected part anywhere in the link, so whatever stands before
    // "/package" is not checked.
    EXPECT_NE(link.find(page + c.anchor), std::string::npos) << link;
  }
  // A constant: the same record on every request.
  EXPECT_EQ(&RequisitionWidthFieldInfo::attributeDocRecord(), &RequisitionWidthFieldInfo::attributeDocRecord());
}

}  // namespace
