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
// its entry, filter, cell area, popup window (one of `toplevels`, unless
// they are not asked: a completion found so before) and lengths agree with
// what GTK's functions and the toplevels tell; nullptr otherwise, and for a
// completion of another filter than `filter`.
const CompletionHead* headOf(GtkEntryCompletion* completion, ::GObject* filter, bool asked, GList* toplevels) {
  if (completion == nullptr || completion->priv == nullptr) return nullptr;
  const auto* head = reinterpret_cast<const CompletionHead*>(completion->priv);
  if (G_OBJECT(head->filterModel) != filter || head->entry != gtk_entry_completion_get_entry(completion) ||
      head->cellArea != gtk_cell_layout_get_area(GTK_CELL_LAYOUT(completion)) ||
      (asked && g_list_find(toplevels, head->popupWindow) == nullptr) ||
      head->minimumKeyLength != gtk_entry_completion_get_minimum_key_length(completion) ||
      head->textColumn != gtk_entry_completion_get_text_column(completion)) {
    return nullptr;
  }
  return head;
}

// The completion whose own filter `filter` is, once found: a completion
// makes a filter of its own for each model it is given, and the filter is
// its for life. Held weakly, with the filter.
GQuark ownerQuark() {
  static const GQuark quark = g_quark_from_static_string("lumo-gtk-completion-of-filter");
  return quark;
}

void keepOwner(::GObject* filter, GtkEntryCompletion* completion) {
  auto* owner = new GWeakRef;
  g_weak_ref_init(owner, completion);
  g_object_set_qdata_full(filter, ownerQuark(), owner, [](gpointer kept) {
    g_weak_ref_clear(static_cast<GWeakRef*>(kept));
    delete static_cast<GWeakRef*>(kept);
  });
}

}  // namespace

void noteCompletion(::GObject* completion) { noted().add(completion, notedQuark()); }

void noteCompletionMade(::GObject* completion, const char*, const ::GValue*) { noteCompletion(completion); }

namespace {

// Calls `ask` with the completion whose own filter `filter` is and the head
// of its record, and tells whether one was found: among the completions of
// entries (a completion's popup is a toplevel of its own, attached to its
// entry), then among those the binding gave a model or an entry.
// The owner kept with a filter is asked first: the toplevels are walked
// once a filter, not at each judgement.
template <class Ask>
bool askOwnerOf(::GObject* filter, Ask ask) {
  bool found = false;
  bool asked = false;
  GList* toplevels = nullptr;
  const auto tryOne = [&](GtkEntryCompletion* completion) {
    if (found) return;
    const CompletionHead* head = headOf(completion, filter, asked, toplevels);
    found = head != nullptr;
    if (found) ask(completion, *head);
  };
  if (auto* owner = static_cast<GWeakRef*>(g_object_get_qdata(filter, ownerQuark()))) {
    if (auto* completion = static_cast<GtkEntryCompletion*>(g_weak_ref_get(owner))) {
      tryOne(completion);
      g_object_unref(completion);
      if (found) return true;
    }
  }
  GtkEntryCompletion* owner = nullptr;
  const auto tryKeeping = [&](GtkEntryCompletion* completion) {
    tryOne(completion);
    if (found && owner == nullptr) owner = completion;
  };
  toplevels = gtk_window_list_toplevels();
  asked = true;
  for (GList* window = toplevels; window != nullptr && !found; window = window->next) {
    GtkWidget* entry = gtk_window_get_attached_to(GTK_WINDOW(window->data));
    if (GTK_IS_ENTRY(entry)) tryKeeping(gtk_entry_get_completion(GTK_ENTRY(entry)));
  }
  if (!found) noted().each([&](::GObject* completion) { tryKeeping(GTK_ENTRY_COMPLETION(completion)); });
  g_list_free(toplevels);
  if (owner != nullptr) keepOwner(filter, owner);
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
