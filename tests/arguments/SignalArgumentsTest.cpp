// What signal handlers receive of GTK's arguments: a text that comes with a
// length is exactly that much of GTK's string (which need not end there),
// and an argument GTK emits as NULL arrives absent instead of ending the
// program.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Lumo/Gtk.hpp"

namespace Gtk = Lumo::Gtk;

namespace {

struct TextCase {
  const char* signal;
  // Emits through the binding with "hello world" and a length of 5 bytes
  // (characters for the entry buffer), then straight from C with "abcdef"
  // and a length of 3, as another emitter may; returns what the handler saw.
  std::function<std::vector<std::string>()> emit;
};

}  // namespace

TEST(SignalArguments, ATextWithItsLengthIsExactlyThatMuchOfGtksString) {
  const std::vector<TextCase> cases = {
      {"Editable insert-text",
       [] {
         std::vector<std::string> seen;
         const Gtk::Entry entry = Gtk::entryNew();
         Gtk::onEditableInsertText(entry, [&](const std::string& text, std::int32_t length, std::int32_t position) {
           seen.push_back(text + "/" + std::to_string(length));
           return position;
         });
         Gtk::editableInsertText(entry, "hello world", 5, 0);
         gint position = 0;
         g_signal_emit_by_name(Lumo::Base::unsafeManagedPtrCastPtr(entry), "insert-text", "abcdef", 3, &position);
         return seen;
       }},
      {"TextBuffer insert-text",
       [] {
         std::vector<std::string> seen;
         const Gtk::TextBuffer buffer = Gtk::textBufferNew(std::nullopt);
         Gtk::onTextBufferInsertText(buffer, [&](const Gtk::TextIter&, const std::string& text, std::int32_t length) {
           seen.push_back(text + "/" + std::to_string(length));
         });
         Gtk::textBufferInsert(buffer, Gtk::textBufferGetEndIter(buffer), "hello world", 5);
         GtkTextIter end;
         gtk_text_buffer_get_end_iter(Lumo::Base::unsafeManagedPtrCastPtr(buffer), &end);
         g_signal_emit_by_name(Lumo::Base::unsafeManagedPtrCastPtr(buffer), "insert-text", &end, "abcdef", 3);
         return seen;
       }},
      {"EntryBuffer inserted-text",
       [] {
         std::vector<std::string> seen;
         const Gtk::EntryBuffer buffer = Gtk::entryBufferNew(std::nullopt, 0);
         Gtk::onEntryBufferInsertedText(buffer, [&](std::uint32_t, const std::string& text, std::uint32_t count) {
           seen.push_back(text + "/" + std::to_string(count));
         });
         // GTK inserts the first five characters and tells of the whole text.
         Gtk::entryBufferInsertText(buffer, 0, "hello world", 5);
         g_signal_emit_by_name(Lumo::Base::unsafeManagedPtrCastPtr(buffer), "inserted-text", 0u, "abcdef", 3u);
         return seen;
       }},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.signal);
    EXPECT_EQ(c.emit(), (std::vector<std::string>{"hello/5", "abc/3"}));
  }
}

// Lengths that say "up to the NUL", and counts of characters, not bytes.
TEST(SignalArguments, MinusOneMeansTheWholeTextAndCountsAreCharacters) {
  std::vector<std::string> seen;
  const Gtk::Entry entry = Gtk::entryNew();
  Gtk::onEditableInsertText(entry, [&](const std::string& text, std::int32_t length, std::int32_t position) {
    seen.push_back(text + "/" + std::to_string(length));
    return position;
  });
  gint position = 0;
  g_signal_emit_by_name(Lumo::Base::unsafeManagedPtrCastPtr(entry), "insert-text", "whole", -1, &position);
  EXPECT_EQ(seen, (std::vector<std::string>{"whole/-1"}));

  const Gtk::EntryBuffer buffer = Gtk::entryBufferNew(std::nullopt, 0);
  std::string inserted;
  Gtk::onEntryBufferInsertedText(buffer,
                                 [&](std::uint32_t, const std::string& text, std::uint32_t) { inserted = text; });
  Gtk::entryBufferInsertText(buffer, 0, "h\u00e9llo w\u00f6rld", 2);
  EXPECT_EQ(inserted, "h\u00e9");
  EXPECT_EQ(Gtk::entryBufferGetText(buffer), inserted);
}

// Each emission below is one GTK makes with NULL for an argument the GIR
// gives as always present.
TEST(SignalArguments, AnArgumentGtkEmitsAsNullArrivesAbsent) {
  struct Case {
    const char* signal;
    std::function<std::vector<bool>()> emit;  // for each argument seen: present?
  };
  const std::vector<Case> cases = {
      {"Container set-focus-child",
       [] {
         std::vector<bool> present;
         const Gtk::Box box = Gtk::boxNew(Gtk::OrientationVertical, 0);
         Gtk::onContainerSetFocusChild(
             box, [&](const std::optional<Gtk::Widget>& child) { present.push_back(child.has_value()); });
         const Gtk::Button button = Gtk::buttonNew();
         Gtk::containerAdd(box, button);
         Gtk::containerSetFocusChild(box, button);
         Gtk::containerSetFocusChild(box, std::nullopt);
         return present;
       }},
      {"Statusbar text-popped",
       [] {
         std::vector<bool> present;
         const Gtk::Statusbar bar = Gtk::statusbarNew();
         Gtk::onStatusbarTextPopped(
             bar, [&](std::uint32_t, const std::optional<std::string>& text) { present.push_back(text.has_value()); });
         const std::uint32_t context = Gtk::statusbarGetContextId(bar, "test");
         Gtk::statusbarPush(bar, context, "one");
         Gtk::statusbarPush(bar, context, "two");
         Gtk::statusbarPop(bar, context);  // "one" is shown again
         Gtk::statusbarPop(bar, context);  // nothing is left to show
         return present;
       }},
      {"TreeView row-activated",
       [] {
         std::vector<bool> present;
         const Gtk::ListStore store = Gtk::listStoreNew({G_TYPE_INT});
         Gtk::listStoreAppend(store);
         const Gtk::TreeView view = Gtk::treeViewNewWithModel(store);
         const Gtk::TreeViewColumn column = Gtk::treeViewColumnNew();
         Gtk::treeViewAppendColumn(view, column);
         Gtk::onTreeViewRowActivated(view, [&](const Gtk::TreePath&, const std::optional<Gtk::TreeViewColumn>& c) {
           present.push_back(c.has_value());
         });
         const Gtk::TreePath path = Gtk::treePathNewFirst();
         Gtk::treeViewRowActivated(view, path, column);
         // Activation from the keyboard before any column had the focus.
         gtk_tree_view_row_activated(Lumo::Base::unsafeManagedPtrCastPtr(view),
                                     Lumo::Base::unsafeManagedPtrCastPtr(path), nullptr);
         return present;
       }},
      {"CellArea focus-changed",
       [] {
         // Outlive the area, which clears its focus (and tells) as it goes.
         std::vector<bool> present;
         std::vector<bool> last;
         const Gtk::CellAreaBox area = Gtk::cellAreaBoxNew();
         const Gtk::CellRendererToggle toggle = Gtk::cellRendererToggleNew();
         Gtk::setCellRendererToggleActivatable(toggle, true);
         Gtk::cellAreaBoxPackStart(area, toggle, true, false, true);
         Gtk::onCellAreaFocusChanged(
             area, [&](const std::optional<Gtk::CellRenderer>& renderer, const std::optional<std::string>& path) {
               last = {renderer.has_value(), path.has_value()};
             });
         // No row applied yet, so no path; then the focus cleared.
         Gtk::cellAreaSetFocusCell(area, toggle);
         present = last;
         gtk_cell_area_set_focus_cell(GTK_CELL_AREA(Lumo::Base::unsafeManagedPtrCastPtr(area)), nullptr);
         present.insert(present.end(), last.begin(), last.end());
         return present;
       }},
  };
  const std::vector<std::vector<bool>> expected = {
      {true, false}, {true, false}, {true, false}, {true, false, false, false}};
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].signal);
    EXPECT_EQ(cases[i].emit(), expected[i]);
  }
}
