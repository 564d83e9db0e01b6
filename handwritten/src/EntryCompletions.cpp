// An entry completion's filter, as the listeners' judgement reads it. GTK
// tells nothing of whether a completion has a key: its own record does,
// read here only where every field before the key agrees with what GTK's
// functions tell of the completion.
#include "EntryCompletions.hpp"

#include <gtk/gtk.h>

#include "Lumo/Gtk/Guards.hpp"
#include "NotedObjects.hpp"

namespace Lumo::Gtk::Guards {

namespace {

// The head of GTK 3's own record of an entry completion, which no function
// of GTK tells of: the key its visible function matches rows against is set
// only once the completion has completed a text (typed, or asked of it),
// and until then that function answers no without reading the row.
struct CompletionHead {
  GtkWidget* entry;
  GtkWidget* treeView;
  GtkTreeViewColumn* column;
  GtkTreeModelFilter* filterModel;
  GtkListStore* actions;
  GtkCellArea* cellArea;
  GtkEntryCompletionMatchFunc matchFunc;
  gpointer matchData;
  GDestroyNotify matchNotify;
  gint minimumKeyLength;
  gint textColumn;
  gchar* caseNormalizedKey;
  GtkWidget* popupWindow;
};

// The completions given a model or an entry through the binding.
NotedObjects& noted() {
  static auto& completions = *new NotedObjects(16);
  return completions;
}

GQuark notedQuark() {
  static const GQuark quark = g_quark_from_static_string("lumo-gtk-noted-completion");
  return quark;
}

// The head of `completion`'s record, where it is laid out as GTK 3's:
// its entry, filter, cell area, popup window (one of the toplevels) and
// lengths agree with what GTK's functions and the toplevels tell; nullptr
// otherwise, and for a completion of another filter than `filter`.
const CompletionHead* headOf(GtkEntryCompletion* completion, ::GObject* filter, GList* toplevels) {
  if (completion == nullptr || completion->priv == nullptr) return nullptr;
  const auto* head = reinterpret_cast<const CompletionHead*>(completion->priv);
  if (G_OBJECT(head->filterModel) != filter || head->entry != gtk_entry_completion_get_entry(completion) ||
      head->cellArea != gtk_cell_layout_get_area(GTK_CELL_LAYOUT(completion)) ||
      g_list_find(toplevels, head->popupWindow) == nullptr ||
      head->minimumKeyLength != gtk_entry_completion_get_minimum_key_length(completion) ||
      head->textColumn != gtk_entry_completion_get_text_column(completion)) {
    return nullptr;
  }
  return head;
}

}  // namespace

void noteCompletion(::GObject* completion) { noted().add(completion, notedQuark()); }

void noteCompletionMade(::GObject* completion, const char*, const ::GValue*) { noteCompletion(completion); }

namespace {

// Calls `ask` with the completion whose own filter `filter` is and the head
// of its record, and tells whether one was found: among the completions of
// entries (a completion's popup is a toplevel of its own, attached to its
// entry), then among those the binding gave a model or an entry.
template <class Ask>
bool askOwnerOf(::GObject* filter, Ask ask) {
  GList* toplevels = gtk_window_list_toplevels();
  bool found = false;
  const auto tryOne = [&](GtkEntryCompletion* completion) {
    if (found) return;
    const CompletionHead* head = headOf(completion, filter, toplevels);
    found = head != nullptr;
    if (found) ask(completion, *head);
  };
  for (GList* window = toplevels; window != nullptr && !found; window = window->next) {
    GtkWidget* entry = gtk_window_get_attached_to(GTK_WINDOW(window->data));
    if (GTK_IS_ENTRY(entry)) tryOne(gtk_entry_get_completion(GTK_ENTRY(entry)));
  }
  if (!found) noted().each([&](::GObject* completion) { tryOne(GTK_ENTRY_COMPLETION(completion)); });
  g_list_free(toplevels);
  return found;
}

}  // namespace

bool Completions::unkeyed(::GObject* filter) {
  bool unkeyed = false;
  askOwnerOf(filter, [&](GtkEntryCompletion*, const CompletionHead& head) { unkeyed = head.caseNormalizedKey == nullptr; });
  return unkeyed;
}

bool Completions::refiltersBeforeReading(::GObject* filter) {
  bool refilters = false;
  askOwnerOf(filter, [&](GtkEntryCompletion* completion, const CompletionHead&) {
    refilters = !gtk_entry_completion_get_inline_completion(completion);
  });
  return refilters;
}

}  // namespace Lumo::Gtk::Guards
