/*
 * Guards GTK calls by testing their arguments and the state of the objects involved, and throwing
 * an error that names the operation where a test fails. Companion helpers find the widget that
 * already fills a slot, so that a caller can let it through as `current`, and a few functions
 * stand in for a GTK call and adjust its arguments. Some tests rest on marks stored on the objects
 * themselves: the note functions for print runs and filters must be called around the GTK call for
 * the matching refusals to work. Other functions tie an argument's lifetime to its receiver by
 * storing a reference on it.
 */
#include "Lumo/Gtk/Guards.hpp"

#include <gtk/gtk-a11y.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "Lumo/Base/CallStack.hpp"
#include "Lumo/Base/Exceptions.hpp"
#include "Lumo/Base/GError.hpp"
#include "Lumo/Base/Utils.hpp"

namespace Lumo::Gtk::Guards {

namespace {

// The condition is worked out before the call, so a caller has to deal with null pointers first or
// inside the condition. The operation's name is copied only when the error is thrown.
void refuseIf(bool refused, std::string_view operation, const char* message) {
  if (refused) throw Lumo::Base::Error(std::string(operation), message);
}

// The widget is `receiver` or one of its ancestors.
bool holds(GtkWidget* widget, GtkWidget* receiver) {
  // GTK's test takes the inner widget first and does not count a widget as its own ancestor, so
  // equality is asked separately.
  return widget == receiver || gtk_widget_is_ancestor(receiver, widget);
}

// What marks a print operation whose run has returned with an answer.
constexpr const char* runReturnedKey = "lumo-gtk-run-returned";
// What marks a filter that has its visible function or column.
constexpr const char* visibleMethodKey = "lumo-gtk-visible-method";

// Also true of an operation that has not begun, as the initial status counts here.
bool runHasEnded(GtkPrintOperation* printOperation) {
  const GtkPrintStatus status = gtk_print_operation_get_status(printOperation);
  // The mark is a second sign beside the status: once a run has returned with an answer, the
  // operation counts as ended whatever its status reads.
  return status == GTK_PRINT_STATUS_INITIAL || status == GTK_PRINT_STATUS_FINISHED ||
         status == GTK_PRINT_STATUS_FINISHED_ABORTED ||
         g_object_get_data(G_OBJECT(printOperation), runReturnedKey) != nullptr;
}

}  // namespace

void refuseUnadoptableWidget(std::string_view operation, GtkWidget* receiver, GtkWidget* widget, GtkWidget* current) {
  // Setting the widget that is already in place has to pass, though it has a parent and would fail
  // the container test below.
  if (widget == nullptr || widget == current) return;
  // Both tests are needed: the first goes by the type, the second by whether the widget is now the
  // top of a hierarchy.
  refuseIf(GTK_IS_WINDOW(widget) || gtk_widget_is_toplevel(widget), operation, "the widget is a toplevel window");
  refuseIf(gtk_widget_get_parent(widget) != nullptr, operation,
           "the widget is already in a container: take it out first (containerRemove)");
  // The widget has no parent by now, so it can hold the receiver only as the root of its tree: a
  // loose box that contains a frame is refused as that frame's child.
  refuseIf(receiver != nullptr && holds(widget, receiver), operation, "the widget is the container or holds it");
}

// For a box that holds a frame, moving the box into the frame is refused, and so is moving it into
// itself; moving the frame within the box passes.
void refuseMoveIntoItself(std::string_view operation, GtkWidget* widget, GtkWidget* newParent) {
  refuseIf(holds(widget, newParent), operation, "the new parent is the widget or lies inside it");
}

void refuseUnattachableMenu(std::string_view operation, GtkWidget* item, GtkWidget* menu, GtkWidget* current) {
  // Clearing the menu, or setting the one already there, needs no test, and an object that is no
  // menu is left to others to judge.
  if (menu == nullptr || menu == current || !GTK_IS_MENU(menu)) return;
  GtkWidget* const attached = gtk_menu_get_attach_widget(GTK_MENU(menu));
  // A menu already attached to this very item passes on to the cycle test.
  refuseIf(attached != nullptr && attached != item, operation,
           "the menu is attached to another widget: detach it first (menuDetach)");
  // Climbs from the item through its containers, and from each menu to the
  // widget it is attached to: reaching the menu makes a cycle.
  for (GtkWidget* above = item; above != nullptr;) {
    // Say the item sits in a submenu attached to an entry of menu M. The climb goes from item to
    // submenu to entry to M, so M is refused as the item's own menu.
    refuseIf(above == menu, operation, "the menu holds the item");
    above = GTK_IS_MENU(above) ? gtk_menu_get_attach_widget(GTK_MENU(above)) : gtk_widget_get_parent(above);
  }
}

namespace {

// What holds a widget for GTK: the widget a menu or a window is attached
// to, or else its parent (a menu's parent is its own popup window).
GtkWidget* holderOf(GtkWidget* widget) {
  // Menus come first, because their parent link leads to the popup window and would end a climb
  // before it reached the widget they belong to.
  if (GTK_IS_MENU(widget)) return gtk_menu_get_attach_widget(GTK_MENU(widget));
  if (GTK_IS_WINDOW(widget)) return gtk_window_get_attached_to(GTK_WINDOW(widget));
  return gtk_widget_get_parent(widget);
}

}  // namespace

// Climbs from the widget to be set up to the receiver, through attachments as well as parents.
// This is the opposite direction from the column guard below, which starts at the receiver.
void refuseCycle(std::string_view operation, GtkWidget* receiver, GtkWidget* widget) {
  if (receiver == nullptr) return;
  for (GtkWidget* above = widget; above != nullptr; above = holderOf(above)) {
    refuseIf(above == receiver, operation, "the widget is the receiver or lies under it");
  }
}

void refuseColumnHoldingReceiver(std::string_view operation, GtkWidget* receiver, ::GObject* column) {
  // An object of another type passes, since only a column can bring a header widget with it.
  if (receiver == nullptr || !GTK_IS_TREE_VIEW_COLUMN(column)) return;
  GtkWidget* const widget = gtk_tree_view_column_get_widget(GTK_TREE_VIEW_COLUMN(column));
  if (widget == nullptr) return;
  // The climb starts at the receiver itself, so a column whose widget is the receiver is refused
  // too.
  for (GtkWidget* above = receiver; above != nullptr; above = holderOf(above)) {
    refuseIf(above == widget, operation, "the column's widget holds the receiver");
  }
}

// Walks up the chain of the proposed parent. If A already has parent B, making A the parent of B
// is refused, as the walk meets B one step above A. A null parent gives an empty walk and passes.
void refuseStyleContextCycle(std::string_view operation, GtkStyleContext* context, GtkStyleContext* parent) {
  if (context == nullptr) return;
  for (GtkStyleContext* above = parent; above != nullptr; above = gtk_style_context_get_parent(above)) {
    refuseIf(above == context, operation, "the parent is the style context or has it among its parents");
  }
}

// The page number is -1 for a child that is no page, and only a real page is asked for its label.
// Null therefore means no page or no label set for it.
GtkWidget* currentTabLabel(GtkNotebook* notebook, GtkWidget* child) {
  return gtk_notebook_page_num(notebook, child) >= 0 ? gtk_notebook_get_tab_label(notebook, child) : nullptr;
}

// Tells whether the given widget is the list box's placeholder by elimination, from its parent and
// the rows, and gives it back if so, else null.
GtkWidget* currentPlaceholder(GtkListBox* list, GtkWidget* placeholder) {
  if (placeholder == nullptr || gtk_widget_get_parent(placeholder) != GTK_WIDGET(list) ||
      GTK_IS_LIST_BOX_ROW(placeholder)) {
    return nullptr;
  }
  // Of the list box's own widgets that are not rows, all but the placeholder
  // are the rows' headers.
  GList* const rows = gtk_container_get_children(GTK_CONTAINER(list));
  bool isHeader = false;
  for (GList* row = rows; row != nullptr; row = row->next) {
    // Once a header matches, the flag stays set and the remaining rows are no longer asked; the
    // loop still runs out, so the list is freed on one path.
    isHeader = isHeader || gtk_list_box_row_get_header(GTK_LIST_BOX_ROW(row->data)) == placeholder;
  }
  // Frees the list's links alone: the rows in it belong to the list box.
  g_list_free(rows);
  return isHeader ? nullptr : placeholder;
}

GtkWidget* currentTooltipWidget(GtkWidget* widget) {
  // A tooltip's window holds only the custom widget it shows now; GTK takes
  // that one away when the tooltip is reset.
  GtkWidget* const window = widget != nullptr ? gtk_widget_get_toplevel(widget) : nullptr;
  // The type is compared by name because GTK's public headers offer no macro for it. A widget that
  // is its own toplevel is ruled out, as nothing shows it.
  const bool shown = window != nullptr && window != widget && g_strcmp0(G_OBJECT_TYPE_NAME(window), "GtkTooltipWindow") == 0;
  return shown ? widget : nullptr;
}

// Gives the widget back only for a direct child; one nested deeper in the container gives null.
GtkWidget* currentMember(GtkWidget* container, GtkWidget* widget) {
  return widget != nullptr && gtk_widget_get_parent(widget) == container ? widget : nullptr;
}

GtkWidget* currentDropHighlightItem(GtkWidget* toolbar, GtkWidget* item) {
  if (item == nullptr || gtk_widget_get_parent(item) != toolbar) return nullptr;
  // The toolbar's own items are no highlight: GTK gives them no second place.
  GtkToolbar* const bar = GTK_TOOLBAR(toolbar);
  // An item whose parent is the toolbar but which is missing from this numbered list can only be
  // the highlight, so it is given back after the loop.
  for (int i = 0, items = gtk_toolbar_get_n_items(bar); i < items; ++i) {
    if (GTK_WIDGET(gtk_toolbar_get_nth_item(bar, i)) == item) return nullptr;
  }
  return item;
}

// Works as the tab label's lookup does, for the label in the notebook's popup menu.
GtkWidget* currentMenuLabel(GtkNotebook* notebook, GtkWidget* child) {
  return gtk_notebook_page_num(notebook, child) >= 0 ? gtk_notebook_get_menu_label(notebook, child) : nullptr;
}

// The type test reads the instance's class, so a pointer that is not null must lead to a live GLib
// type instance.
GtkWidget* asWidget(void* object) { return object != nullptr && GTK_IS_WIDGET(object) ? GTK_WIDGET(object) : nullptr; }

GtkWidget* headerOfSameList(GtkListBoxRow* row, GtkWidget* header) {
  // Without the null test on the list, a row and a header that both lack a parent would compare as
  // being in the same one.
  GtkWidget* const list = gtk_widget_get_parent(GTK_WIDGET(row));
  return header != nullptr && list != nullptr && gtk_widget_get_parent(header) == list ? header : nullptr;
}

void refuseForeignMember(std::string_view operation, GtkWidget* container, GtkWidget* member) {
  // Null passes, and membership means being a direct child.
  refuseIf(member != nullptr && gtk_widget_get_parent(member) != container, operation,
           "the widget is not a member of this container");
}

namespace {

// Whether `member`, a list box's row or a flow box's child, says it is
// selected.
bool saysSelected(GtkWidget* member) {
  if (GTK_IS_LIST_BOX_ROW(member)) return gtk_list_box_row_is_selected(GTK_LIST_BOX_ROW(member));
  if (GTK_IS_FLOW_BOX_CHILD(member)) return gtk_flow_box_child_is_selected(GTK_FLOW_BOX_CHILD(member));
  // Any other widget counts as not selected, so the guard on foreign members lets it through.
  return false;
}

// A box in this mode keeps no selection that a foreign member could upset, and a box of another
// type is not taken to be in it.
bool selectsNothing(GtkWidget* box) {
  if (GTK_IS_LIST_BOX(box)) return gtk_list_box_get_selection_mode(GTK_LIST_BOX(box)) == GTK_SELECTION_NONE;
  if (GTK_IS_FLOW_BOX(box)) return gtk_flow_box_get_selection_mode(GTK_FLOW_BOX(box)) == GTK_SELECTION_NONE;
  return false;
}

}  // namespace

void refuseForeignSelected(std::string_view operation, GtkWidget* box, GtkWidget* member) {
  // All four conditions must hold to refuse. A selected row of list A is refused by list B in
  // single mode, but passes when B selects nothing, and an unselected row passes in either case.
  refuseIf(member != nullptr && gtk_widget_get_parent(member) != box && saysSelected(member) && !selectsNothing(box),
           operation, "the member is not in this box but says it is selected");
}

void refuseOutsider(std::string_view operation, GtkWidget* container, GtkWidget* widget) {
  // Any depth inside the container will do, but the container is not inside itself and is refused.
  refuseIf(!gtk_widget_is_ancestor(widget, container), operation, "the widget is not inside this container");
}

void refuseForeignCell(std::string_view operation, AtkObject* parent, AtkObject* cell) {
  // Only a tree view's accessible is held to this rule; any other parent passes untested.
  if (!GTK_IS_TREE_VIEW_ACCESSIBLE(parent)) return;
  AtkObject* ancestor = atk_object_get_parent(cell);
  while (ancestor != nullptr && ancestor != parent) ancestor = atk_object_get_parent(ancestor);
  // The climb ends either at the parent or past the topmost ancestor, and null means the parent
  // was never met. It starts above the cell, so a cell is not its own parent.
  refuseIf(ancestor == nullptr, operation, "the cell does not belong to this parent");
}

void refuseEmptyPath(std::string_view operation, GtkTreePath* path) {
  // A null path passes here: this guard judges only a path that exists but has no indices.
  refuseIf(path != nullptr && gtk_tree_path_get_depth(path) == 0, operation, "the path is empty and names no row");
}

void refuseIdlePrintOperation(std::string_view operation, GtkPrintOperation* printOperation) {
  refuseIf(runHasEnded(printOperation), operation,
           "the print operation is not running: it has not started or has finished; call this from its handlers "
           "while printOperationRun runs");
}

void refuseIdlePreview(std::string_view operation, GtkPrintOperationPreview* preview) {
  // Another implementation of the preview interface has no print status to ask, so it passes.
  if (!GTK_IS_PRINT_OPERATION(preview)) return;
  refuseIdlePrintOperation(operation, GTK_PRINT_OPERATION(preview));
}

// Must come before each run: an operation run a second time would otherwise still carry the mark
// of the first and be refused inside its own handlers.
void noteRunStarting(GtkPrintOperation* printOperation) {
  g_object_set_data(G_OBJECT(printOperation), runReturnedKey, nullptr);
}

void noteRunReturned(GtkPrintOperation* printOperation, int result) {
  // An asynchronous run goes on after the call returns.
  if (result == GTK_PRINT_OPERATION_RESULT_IN_PROGRESS) return;
  // The pointer's value does not matter, only that it is not null, which is what runHasEnded
  // tests.
  g_object_set_data(G_OBJECT(printOperation), runReturnedKey, GINT_TO_POINTER(1));
}

void refuseUnplacedAnchor(std::string_view operation, GtkTextChildAnchor* anchor) {
  // Has to come first, as GTK's question about deletion reads the segment.
  refuseIf(anchor->segment == nullptr, operation,
           "the anchor has never been in a text buffer: put it in one first (textBufferInsertChildAnchor)");
  refuseIf(gtk_text_child_anchor_get_deleted(anchor), operation, "the anchor's text has been deleted");
}

void refuseMarkInNoBuffer(std::string_view operation, GtkTextMark* mark) {
  // One test covers both a mark never added and one deleted, because GTK reports no buffer for
  // either.
  refuseIf(gtk_text_mark_get_buffer(mark) == nullptr, operation,
           "the mark is in no text buffer (never added, or deleted): add it first (textBufferAddMark)");
}

void refuseIteratorOfAnotherBuffer(std::string_view operation, GtkTextBuffer* buffer, GtkTextIter* iter) {
  refuseIf(gtk_text_iter_get_buffer(iter) != buffer, operation, "the iterator belongs to another text buffer");
}

// Reads the mark that noteVisibleMethod leaves, so it belongs before the GTK call and the note
// after it. Nothing here takes the mark off again.
void refuseSecondVisibleMethod(std::string_view operation, GtkTreeModelFilter* filter) {
  refuseIf(g_object_get_data(G_OBJECT(filter), visibleMethodKey) != nullptr, operation,
           "the filter already has a visible function or column: GTK takes one per filter, so make a new filter for "
           "another");
}

void noteVisibleMethod(GtkTreeModelFilter* filter) {
  g_object_set_data(G_OBJECT(filter), visibleMethodKey, GINT_TO_POINTER(1));
}

void refuseUnnamedFilter(std::string_view operation, GtkFileFilter* filter) {
  refuseIf(gtk_file_filter_get_name(filter) == nullptr, operation,
           "the filter has no name to serialize: give it one first (fileFilterSetName)");
}

gboolean boundingBoxCenter(GtkGesture* gesture, double* x, double* y) {
  // With no event for the last updated sequence, FALSE is returned and x and y are left unwritten,
  // so a caller must look at the result before reading them.
  if (gtk_gesture_get_last_event(gesture, gtk_gesture_get_last_updated_sequence(gesture)) == nullptr) return FALSE;
  return gtk_gesture_get_bounding_box_center(gesture, x, y);
}

// A negative number means the last page: with 4 pages, -1 becomes 3. Other numbers go to GTK
// unchanged, even those past the end.
void assistantSetCurrentPage(GtkAssistant* assistant, int pageNumber) {
  const int pages = gtk_assistant_get_n_pages(assistant);
  if (pageNumber < 0 && pages == 0) return;  // no last page to go to
  gtk_assistant_set_current_page(assistant, pageNumber < 0 ? pages - 1 : pageNumber);
}

namespace {

// A new builder that has read a description through `add`, or the GError
// its reading reports.
template <class Add>
GtkBuilder* builderReading(Add&& add) {
  GtkBuilder* const builder = gtk_builder_new();
  GError* error = nullptr;
  if (!add(builder, &error)) {
    // The half-filled builder is let go before the throw, since nobody else holds it.
    g_object_unref(builder);
    throw Lumo::Base::GError(error);
  }
  // The caller receives the only reference made here and has to release it.
  return builder;
}

}  // namespace

GtkBuilder* builderFromFile(const char* filename) {
  // Capturing by reference is enough, because the reading is over before builderReading returns.
  return builderReading([&](GtkBuilder* b, GError** error) { return builderAddFromFile(b, filename, error); });
}

GtkBuilder* builderFromResource(const char* resourcePath) {
  return builderReading(
      [&](GtkBuilder* b, GError** error) { return builderAddFromResource(b, resourcePath, error); });
}

GtkBuilder* builderFromString(const char* string, gssize length) {
  return builderReading(
      [&](GtkBuilder* b, GError** error) { return builderAddFromString(b, string, length, error); });
}

namespace {

// An address ending in 00, such as 0x5500, gives true; 0x5501 gives false.
bool lowestByteIsZero(const void* address) { return (reinterpret_cast<std::uintptr_t>(address) & 0xff) == 0; }

}  // namespace

// Hands GTK the same data, but with the first group's text at an address whose lowest byte is not
// zero. Data without groups, or whose first group already lies so, goes through untouched.
gboolean recentManagerAddFull(GtkRecentManager* manager, const gchar* uri, const GtkRecentData* data) {
  if (data == nullptr || data->groups == nullptr || data->groups[0] == nullptr || !lowestByteIsZero(data->groups[0])) {
    return gtk_recent_manager_add_full(manager, uri, data);
  }
  // One byte more than the text leaves room to start the copy one byte on.
  const std::string_view first = data->groups[0];
  // For a group of 6 characters the copy has 7 bytes. If it starts at an address ending in 00, the
  // text fills bytes 1 to 6 and the string's own terminator ends it; otherwise it fills bytes 0 to
  // 5 and the spare zero byte ends it.
  std::string copy(first.size() + 1, '\0');
  char* const at = lowestByteIsZero(copy.data()) ? copy.data() + 1 : copy.data();
  first.copy(at, first.size());
  // The extra one takes the closing null along, which marks the array's end. Only the array is
  // new: the other groups still point at the caller's text.
  std::vector<gchar*> groups(data->groups, data->groups + g_strv_length(data->groups) + 1);
  groups[0] = at;
  // A shallow copy, so the caller's structure is not changed. The moved text and array are locals
  // and last until GTK's call has returned.
  GtkRecentData moved = *data;
  moved.groups = groups.data();
  return gtk_recent_manager_add_full(manager, uri, &moved);
}

// The type must be an enumeration's, since its class is read as one. A value fails if the class
// lists no entry for it: 9 with GtkAlign throws "9 is no value of GtkAlign".
void refuseUndefinedValue(std::string_view operation, GType type, int value) {
  // Made once and kept: the class of a static type lives as long as the program.
  auto* values = static_cast<GEnumClass*>(g_type_class_peek(type));
  // Peeking finds nothing until the class is first loaded; the reference taken then is never given
  // back, so later calls find it by the peek.
  if (values == nullptr) values = static_cast<GEnumClass*>(g_type_class_ref(type));
  if (g_enum_get_value(values, value) == nullptr) {
    throw Lumo::Base::Error(std::string(operation), std::to_string(value) + " is no value of " + g_type_name(type));
  }
}

void refuseOversizedTable(std::string_view operation, unsigned rightAttach, unsigned bottomAttach) {
  // The numbers are the far edges of a cell, so 65535 itself is accepted and 65536 refused.
  refuseIf(rightAttach > 65535 || bottomAttach > 65535, operation, "a table has at most 65535 rows and columns");
}

void refuseNegativeLineOffset(std::string_view operation, int offset) {
  refuseIf(offset < 0, operation, "the character offset within the line is negative");
}

void refuseNegativeLineIndex(std::string_view operation, int index) {
  refuseIf(index < 0, operation, "the byte index within the line is negative");
}

// Counts characters, not bytes, in the text as displayed. For a label reading "abc", offset 3 is
// the end and passes, while 4 is refused. A label that is not selectable passes with any offset.
void refuseOffsetBeyondLabel(std::string_view operation, GtkLabel* label, int offset) {
  if (!gtk_label_get_selectable(label)) return;
  const glong characters = g_utf8_strlen(gtk_label_get_text(label), -1);
  refuseIf(offset > characters, operation, "an offset lies beyond the label's text");
}

void refuseReversedRange(std::string_view operation, GtkEditable* editable, int startPos, int endPos) {
  gchar* const text = gtk_editable_get_chars(editable, 0, -1);
  const glong length = g_utf8_strlen(text, -1);
  // The copy is freed before the test below can throw.
  g_free(text);
  // GTK's own clamping: a negative or too large end means the text's end.
  const glong start = startPos < 0 ? 0 : std::min<glong>(startPos, length);
  const glong end = endPos < 0 ? length : std::min<glong>(endPos, length);
  refuseIf(start > end, operation, "the start position lies after the end position");
}

char* editableChars(GtkEditable* editable, int startPos, int endPos) {
  // Only the start is raised to 0; a negative end is left alone, as it means the text's end.
  return gtk_editable_get_chars(editable, std::max(startPos, 0), endPos);
}

void unequalLengths(std::string_view message) { Lumo::Base::error(std::string(message)); }

void refuseRenderWithoutContext(std::string_view operation, bool styleGiven, bool widgetGiven) {
  // Either one is enough, unlike the cursor colours below, which must come as a pair.
  refuseIf(!styleGiven && !widgetGiven, operation, "a style or a widget is needed to render the icon");
}

void refuseHalfCursorColours(std::string_view operation, bool primaryGiven, bool secondaryGiven) {
  refuseIf(!primaryGiven || !secondaryGiven, operation, "both cursor colours are needed");
}

void refuseUnlabelledOptions(std::string_view operation, std::optional<std::size_t> options,
                             std::optional<std::size_t> labels) {
  // An absent list counts as empty: 3 options without labels are refused, while spare labels pass.
  refuseIf(options.value_or(0) > labels.value_or(0), operation, "every option needs a label");
}

void refuseModelWithoutFunction(std::string_view operation, bool modelGiven, bool functionGiven) {
  // Only a model on its own is refused; a function without a model passes, and so does neither.
  refuseIf(modelGiven && !functionGiven, operation, "a model needs a function that makes its widgets");
}

void refuseEmptyPaletteLine(std::string_view operation, int colorsPerLine, std::optional<std::size_t> colors) {
  // Zero per line passes as long as there are no colours to lay out.
  refuseIf(colorsPerLine == 0 && colors.value_or(0) > 0, operation, "a palette needs at least one colour per line");
}

void refuseEmptyIconName(std::string_view operation, std::string_view iconName) {
  refuseIf(iconName.empty(), operation, "the icon name is empty");
}

void refuseEmptyData(std::string_view operation, std::optional<std::size_t> bytes) {
  // Absent and empty data are both refused.
  refuseIf(bytes.value_or(0) == 0, operation, "there is no data to deserialize");
}

void refuseNoIcons(std::string_view operation, std::optional<std::size_t> icons) {
  // An absent list differs from an empty one here: the comparison is false for an optional without
  // a value, so leaving the icons out passes.
  refuseIf(icons == std::size_t{0}, operation, "a scale button needs at least one icon");
}

void refuseNonWidgetType(std::string_view operation, GType type) {
  // The base widget type counts as a widget type too.
  refuseIf(!g_type_is_a(type, GTK_TYPE_WIDGET), operation, "the type is not a widget type");
}

void refuseForeignFilterVariant(std::string_view operation, GVariant* variant) {
  // The expected shape is a string followed by an array of pairs, each an unsigned 32-bit number
  // and a string.
  refuseIf(!g_variant_is_of_type(variant, G_VARIANT_TYPE("(sa(us))")), operation, "the variant is not a file filter's");
}

void detail::refuseIfMarked(std::string_view operation, ::GObject* receiver) {
  refuseIf(receiver != nullptr && isMarked(receiver), operation, "the widget was destroyed");
}

void refuseDestroyedOrOrphanedAccessible(std::string_view operation, ::GObject* receiver) {
  if (receiver == nullptr) return;
  if (GTK_IS_ACCESSIBLE(receiver)) {
    // An accessible can outlive its widget, so it is judged by whether it still has one, and not
    // by the destruction test that other receivers get.
    refuseIf(gtk_accessible_get_widget(GTK_ACCESSIBLE(receiver)) == nullptr, operation,
             "the accessible's widget was destroyed");
    return;
  }
  refuseDestroyed(operation, receiver);
}

void nullResultOn(std::string_view operation, const ::GObject* receiver, std::string_view answer,
                  const std::source_location& where) {
  // A null from a receiver that is absent or still alive is reported as an ordinary unexpected
  // null, with the given answer; only a destroyed one gets the message below.
  if (receiver == nullptr || !isDestroyed(receiver)) Lumo::Base::detail::unexpectedNull(operation, answer, where);
  const Lumo::Base::OperationFrame frame("checkUnexpectedReturnNULL", where);
  throw Lumo::Base::NullResultError(std::string(operation), "unexpected NULL result: the widget was destroyed");
}

void noValueOn(std::string_view operation, const ::GObject* receiver, std::string_view answer,
               const std::source_location& where) {
  // Follows the same split as nullResultOn, for a read that gives no value.
  if (receiver == nullptr || !isDestroyed(receiver)) Lumo::Base::detail::unexpectedNothing(operation, answer, where);
  const Lumo::Base::OperationFrame frame("checkUnexpectedNothing", where);
  throw Lumo::Base::NullResultError(std::string(operation), "the read gave no value: the widget was destroyed");
}

// Keeps one object per receiver and place: a new argument replaces the earlier one, whose
// reference is dropped, and null clears the place. What is still kept is let go with the receiver.
void keepWithReceiver(void* receiver, ::GObject* argument, const char* place) {
  if (receiver == nullptr) return;
  // The place is part of the key, so "model" is stored under "lumo-gtk-kept-model" and does not
  // disturb other places.
  const GQuark key = g_quark_from_string((std::string("lumo-gtk-kept-") + place).c_str());
  if (argument == nullptr) return g_object_set_qdata(G_OBJECT(receiver), key, nullptr);
  // The new reference is taken before the old one goes, so keeping the same object again cannot
  // free it in between.
  g_object_set_qdata_full(G_OBJECT(receiver), key, g_object_ref(argument), g_object_unref);
}

// Called after a property is set, it keeps what the instance then holds, read back where the
// property is readable, or else the object in the value given.
void keepPropertyObject(::GObject* instance, const char* name, const ::GValue* value) {
  GParamSpec* const pspec = g_object_class_find_property(G_OBJECT_GET_CLASS(instance), name);
  if (pspec == nullptr || (pspec->flags & G_PARAM_READABLE) == 0) {
    return keepWithReceiver(instance, G_VALUE_HOLDS_OBJECT(value) ? G_OBJECT(g_value_get_object(value)) : nullptr,
                            name);
  }
  // GTK may have turned a new object away and kept the one it had.
  ::GObject* held = nullptr;
  g_object_get(instance, name, &held, nullptr);
  keepWithReceiver(instance, held, name);
  // Reading the property gave a reference of its own, and keepWithReceiver has taken another, so
  // this one must go or the object would leak.
  if (held != nullptr) g_object_unref(held);
}

namespace {

// Whether the rows of `model` are those of GTK's store `store`: an instance
// of it whose tree model interface is still the store's own.
bool rowsOfStore(GtkTreeModel* model, GType store) {
  // Has to come first: an instance of the store's type proves that its class is loaded, and the
  // peek below relies on that.
  if (!g_type_is_a(G_TYPE_FROM_INSTANCE(model), store)) return false;
  auto* own = static_cast<GtkTreeModelIface*>(g_type_interface_peek(g_type_class_peek(store), GTK_TYPE_TREE_MODEL));
  const GtkTreeModelIface* its = GTK_TREE_MODEL_GET_IFACE(model);
  // A subclass that replaces any of these three functions supplies its own rows and no longer
  // counts as the store.
  return its->get_iter == own->get_iter && its->iter_next == own->iter_next && its->get_path == own->get_path;
}

}  // namespace

// Only a pointer value that is NULL counts as not given. An integer 0 is given, and so is a
// missing value structure.
bool isGiven(const ::GValue* value) {
  return value == nullptr || !g_value_fits_pointer(value) || g_value_peek_pointer(value) != nullptr;
}

void refuseClearOnRealizedWindow(std::string_view operation, GtkWindow* window, bool given) {
  // Only clearing is refused; a new startup id passes on a realized window.
  refuseIf(!given && window != nullptr && gtk_widget_get_realized(GTK_WIDGET(window)), operation,
           "the window is realized: GTK reads the startup id it clears; clear it before the window is realized");
}

namespace {

// Whether anything listens to the row signals of `model`: the views, filters,
// sort models, combo boxes and completions that show a store connect to them
// and keep rows by what they are told. A telling nobody hears breaks nothing.
bool rowSignalsHeard(GtkTreeModel* model) {
  // The ids are looked up on the first call and kept; a model exists by then, so its interface has
  // its signals.
  static const guint signals[] = {g_signal_lookup("row-deleted", GTK_TYPE_TREE_MODEL),
                                  g_signal_lookup("row-inserted", GTK_TYPE_TREE_MODEL),
                                  g_signal_lookup("rows-reordered", GTK_TYPE_TREE_MODEL)};
  // The last argument leaves blocked handlers out, so a listener that is blocked now does not
  // count as hearing.
  return std::any_of(std::begin(signals), std::end(signals),
                     [model](guint signal) { return g_signal_has_handler_pending(model, signal, 0, FALSE); });
}

}  // namespace

void refuseStoreRowSignal(std::string_view operation, GtkTreeModel* model) {
  // Asked first, so a store nobody watches passes, as does any model whose rows are its own, which
  // falls through both tests below.
  if (model == nullptr || !rowSignalsHeard(model)) return;
  if (rowsOfStore(model, GTK_TYPE_LIST_STORE)) {
    refuseIf(true, operation,
             "GTK's list store tells its views of its own changes: a second telling breaks them, so leave it out");
  }
  if (rowsOfStore(model, GTK_TYPE_TREE_STORE)) {
    refuseIf(true, operation,
             "GTK's tree store tells its views of its own changes: a second telling breaks them, so leave it out");
  }
}

void refuseStoreRowDeletion(std::string_view operation, GtkTreeModel* model, GtkTreePath* path) {
  // An empty path is the empty-path guard's; the store's own lookup of a
  // path reads its rows and changes nothing.
  if (path == nullptr || gtk_tree_path_get_depth(path) == 0 || model == nullptr) return;
  // Kept in a variable because the depth test further down applies to list stores alone.
  const bool listRows = rowsOfStore(model, GTK_TYPE_LIST_STORE);
  if (!listRows && !rowsOfStore(model, GTK_TYPE_TREE_STORE)) return;
  // A list store's rows have paths of one index (its lookup reads the first
  // alone).
  if (listRows && gtk_tree_path_get_depth(path) > 1) return;
  if (!rowSignalsHeard(model)) return;
  // An icon view, unlike the others, looks up the item of a top-level path
  // it is told of without asking whether it has one; it passes a deeper
  // path by.
  GtkTreeIter row;
  // A path that still finds a row means the row has not gone. A path that finds none is refused
  // only at top level with an icon view listening: for a tree store, a missing 2:0 passes, while a
  // missing 5 is refused then.
  if (gtk_tree_model_get_iter(model, &row, path) ||
      (gtk_tree_path_get_depth(path) == 1 && iconViewHearsDeletions(model))) {
    // This throws whenever it is reached, as the store and its listeners are already established;
    // the call picks the message for the kind of store.
    refuseStoreRowSignal(operation, model);
  }
}

void refuseClearing(std::string_view accessor) {
  throw Lumo::Base::Error(std::string(accessor), "GTK cannot clear this property: it keeps its value");
}

void refuseClearingValue(std::string_view operation, const ::GValue* value) {
  // Every value that can be absent holds a pointer, NULL when it is.
  if (g_value_fits_pointer(value) && g_value_peek_pointer(value) == nullptr) refuseClearing(operation);
}

void refuseUnregisteredApplication(std::string_view operation, GtkApplication* application) {
  // A null application is refused here, whereas refuseUnstartedApplication lets it pass.
  refuseIf(application == nullptr || !g_application_get_is_registered(G_APPLICATION(application)), operation,
           "the application is not registered: call this from its \"startup\" handler or once it is registered "
           "(g_application_register)");
  // Comes second because GLib answers whether an application is remote only once it is registered.
  refuseIf(g_application_get_is_remote(G_APPLICATION(application)), operation,
           "the application is remote: its primary instance holds the menus");
}

void refuseUnstartedApplication(std::string_view operation, GtkApplication* application) {
  // Being remote is no ground for refusal here, only not being registered.
  refuseIf(application != nullptr && !g_application_get_is_registered(G_APPLICATION(application)), operation,
           "the application is not registered: it takes windows and works with its session only after its start-up; "
           "call this from its \"startup\" or \"activate\" handler");
}

}  // namespace Lumo::Gtk::Guards
