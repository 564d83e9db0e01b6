// An entry completion's filter, as the listeners' judgement reads it. GTK
// tells nothing of whether a completion has a key: its own record does,
// read here only where every field before the key agrees with what GTK's
// functions tell of the completion.
#include "EntryCompletions.hpp"

#include <gtk/gtk.h>

#include "Lumo/Gtk/Guards.hpp"
#include "ListenerSearch.hpp"
#include "NotedObjects.hpp"
#include "RunJudgement.hpp"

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

// Where a completion's popup window is known to be: the toplevel its view
// is in, one of the toplevels, or not asked (a completion found so before).
struct Popup {
  GtkWidget* window = nullptr;
  GList* toplevels = nullptr;
  bool asked = false;
};

// The head of `completion`'s record, where it is laid out as GTK 3's:
// its entry, filter, cell area, popup window (as `popup` knows it) and
// lengths agree with what GTK's functions and the toplevels tell; nullptr
// otherwise, and for a completion of another filter than `filter`.
const CompletionHead* headOf(GtkEntryCompletion* completion, ::GObject* filter, const Popup& popup) {
  if (completion == nullptr || completion->priv == nullptr) return nullptr;
  const auto* head = reinterpret_cast<const CompletionHead*>(completion->priv);
  if (G_OBJECT(head->filterModel) != filter || head->entry != gtk_entry_completion_get_entry(completion) ||
      head->cellArea != gtk_cell_layout_get_area(GTK_CELL_LAYOUT(completion)) ||
      (popup.window != nullptr && head->popupWindow != popup.window) ||
      (popup.asked && g_list_find(popup.toplevels, head->popupWindow) == nullptr) ||
      head->minimumKeyLength != gtk_entry_completion_get_minimum_key_length(completion) ||
      head->textColumn != gtk_entry_completion_get_text_column(completion)) {
    return nullptr;
  }
  return head;
}

// How many completions the binding has noted: a filter no noted completion
// owned is asked of those noted since.
std::size_t notedCount = 0;

// What is known of the completion whose own filter `filter` is, kept with
// the filter: a completion makes a filter of its own for each model it is
// given, and the filter is its for life. The owner once found, held weakly;
// or that none of the completions noted until then owns it.
struct Owner {
  GWeakRef completion;
  std::size_t notedAsked = 0;  // notedCount when the noted were last asked
};

GQuark ownerQuark() {
  static const GQuark quark = g_quark_from_static_string("lumo-gtk-completion-of-filter");
  return quark;
}

Owner& ownerOf(::GObject* filter) {
  auto* owner = static_cast<Owner*>(g_object_get_qdata(filter, ownerQuark()));
  if (owner == nullptr) {
    owner = new Owner;
    g_weak_ref_init(&owner->completion, nullptr);
    g_object_set_qdata_full(filter, ownerQuark(), owner, [](gpointer kept) {
      g_weak_ref_clear(&static_cast<Owner*>(kept)->completion);
      delete static_cast<Owner*>(kept);
    });
  }
  return *owner;
}

// The filter `completion` made over its model, where its record is laid out
// as GTK 3's (its fields before the filter agree with what GTK's functions
// tell, and the filter listens to the completion's model); nullptr else.
::GObject* ownFilterOf(GtkEntryCompletion* completion) {
  GtkTreeModel* model = gtk_entry_completion_get_model(completion);
  if (model == nullptr || completion->priv == nullptr) return nullptr;
  const auto* head = reinterpret_cast<const CompletionHead*>(completion->priv);
  if (head->entry != gtk_entry_completion_get_entry(completion) ||
      head->cellArea != gtk_cell_layout_get_area(GTK_CELL_LAYOUT(completion)) ||
      head->minimumKeyLength != gtk_entry_completion_get_minimum_key_length(completion) ||
      head->textColumn != gtk_entry_completion_get_text_column(completion) ||
      !GTK_IS_TREE_MODEL_FILTER(head->filterModel) ||
      gtk_tree_model_filter_get_model(head->filterModel) != model) {
    return nullptr;
  }
  return G_OBJECT(head->filterModel);
}

}  // namespace

void noteCompletion(::GObject* completion) {
  ++notedCount;
  noted().add(completion, notedQuark());
}

void noteCompletionGivenModel(::GObject* completion) {
  Runs::forgetRunsOn();
  noteCompletion(completion);
  // GTK makes the completion a filter of its own for each model it is
  // given: given one inside one of the model's emissions, the filter has
  // taken in the model's rows as they stand.
  if (topRun() == nullptr) return;
  if (::GObject* filter = ownFilterOf(GTK_ENTRY_COMPLETION(completion))) {
    noteListenerJoined(G_OBJECT(gtk_entry_completion_get_model(GTK_ENTRY_COMPLETION(completion))), filter);
  }
}

void noteCompletionMade(::GObject* completion, const char*, const ::GValue*) { noteCompletionGivenModel(completion); }

namespace {

// Calls `ask` with the completion whose own filter `filter` is and the head
// of its record, and tells whether one was found: the owner kept with the
// filter, then the completion of the entry the popup of a view among
// `found` showing the filter is attached to (a completion's popup is a
// toplevel of its own, attached to its entry, showing its filter), then,
// where the binding has noted completions since they were last asked of
// the filter, among those (with an entry or without one). Nothing of the
// program's windows is walked but where the noted are asked.
template <class Ask>
bool askOwnerOf(::GObject* filter, const std::vector<::GObject*>& found, Ask ask) {
  Owner& owner = ownerOf(filter);
  bool given = false;
  const auto tryOne = [&](GtkEntryCompletion* completion, const Popup& popup, bool keep = true) {
    const CompletionHead* head = given ? nullptr : headOf(completion, filter, popup);
    if (head == nullptr) return;
    given = true;
    ask(completion, *head);
    if (keep) g_weak_ref_set(&owner.completion, completion);
  };
  if (auto* kept = static_cast<GtkEntryCompletion*>(g_weak_ref_get(&owner.completion))) {
    tryOne(kept, Popup{}, false);
    g_object_unref(kept);
    if (given) return true;
  }
  for (::GObject* view : found) {
    if (!GTK_IS_TREE_VIEW(view) || G_OBJECT(gtk_tree_view_get_model(GTK_TREE_VIEW(view))) != filter) continue;
    GtkWidget* popup = gtk_widget_get_toplevel(GTK_WIDGET(view));
    GtkWidget* entry = GTK_IS_WINDOW(popup) ? gtk_window_get_attached_to(GTK_WINDOW(popup)) : nullptr;
    if (GTK_IS_ENTRY(entry)) tryOne(gtk_entry_get_completion(GTK_ENTRY(entry)), Popup{popup, nullptr, false});
    if (given) return true;
  }
  if (owner.notedAsked == notedCount) return false;
  owner.notedAsked = notedCount;
  Popup toplevels{nullptr, gtk_window_list_toplevels(), true};
  noted().each([&](::GObject* completion) { tryOne(GTK_ENTRY_COMPLETION(completion), toplevels); });
  g_list_free(toplevels.toplevels);
  return given;
}

}  // namespace

bool Completions::unkeyed(::GObject* filter, const std::vector<::GObject*>& found) {
  bool unkeyed = false;
  askOwnerOf(filter, found, [&](GtkEntryCompletion*, const CompletionHead& head) { unkeyed = head.caseNormalizedKey == nullptr; });
  return unkeyed;
}

bool Completions::refiltersBeforeReading(::GObject* filter, const std::vector<::GObject*>& found) {
  bool refilters = false;
  askOwnerOf(filter, found, [&](GtkEntryCompletion* completion, const CompletionHead&) {
    refilters = !gtk_entry_completion_get_inline_completion(completion);
  });
  return refilters;
}

}  // namespace Lumo::Gtk::Guards
