// The rows each tree view has asked leave to expand and not yet told
// expanded: what tells an opening of all from the expansion of one row.

#include <glib-object.h>
#include <gtk/gtk.h>

#include <cstdint>
#include <vector>

#include "Lumo/Gtk/Guards.hpp"
#include "RunJudgement.hpp"

namespace Lumo::Gtk::Guards::Runs {

namespace {

// A tree view opening all below a row asks leave to expand it
// ("test-expand-row"), then asks for each row below it that has children
// as it builds that row's levels, before it tells the row expanded
// ("row-expanded"); one row's expansion asks for that row alone, and tells
// it expanded, or gives it up (its handler said no, or it has no children
// left), before any row below it can be asked for. A view records, from
// the outermost, the rows it has asked for and not told expanded: a row
// below one of them is asked for by an opening of all under way.
//
// The rows are known by their iterators' words as GTK handed them over,
// compared and never read: the iterator GTK builds a row's levels from
// names it wherever the program's handlers move it (a row put at the top
// leaves the paths GTK tells after it off by one), and once given up, a
// row is an ancestor of no row the view can ask for until it is asked for
// again. Whether a row lies below another is asked of the model by the
// row GTK has just handed over (it has just asked the model whether the
// row has children): its parents, which the model reads without building.
// A model other than GTK's own stores, filters and sort models is not
// asked.

// Which words of a model's iterators tell its rows apart.
enum class RowWords : std::uint8_t {
  Node,              // a store's: its node
  LevelAndElement,   // a filter's or a sort model's: the level and the element in it
  All,               // another model's: all four, and its parents are not asked
};

RowWords rowWordsOf(GtkTreeModel* model) {
  if (GTK_IS_TREE_STORE(model) || GTK_IS_LIST_STORE(model)) return RowWords::Node;
  if (GTK_IS_TREE_MODEL_FILTER(model) || GTK_IS_TREE_MODEL_SORT(model)) return RowWords::LevelAndElement;
  return RowWords::All;
}

struct AskedRow {
  int depth;
  Row row;  // the words that tell it, the others zero
  bool above = false;  // above the row asked for now
};

Row wordsOf(RowWords words, const GtkTreeIter& iter) {
  switch (words) {
    case RowWords::Node: return {iter.stamp, iter.user_data, nullptr, nullptr};
    case RowWords::LevelAndElement: return {0, iter.user_data, iter.user_data2, nullptr};
    case RowWords::All: break;
  }
  return rowOf(iter);
}

bool sameWords(const Row& a, const Row& b) {
  return a.stamp == b.stamp && a.userData == b.userData && a.userData2 == b.userData2 && a.userData3 == b.userData3;
}

// A view's record, holding it weakly: a view finalized leaves it free.
struct AskedRows {
  ::GObject* view = nullptr;
  GtkTreeModel* model = nullptr;  // the rows' model, compared and never read
  RowWords words = RowWords::All;
  std::vector<AskedRow> asked;  // from the outermost, each deeper than the one before

  AskedRows() = default;
  ~AskedRows() { watch(nullptr); }
  AskedRows(const AskedRows&) = delete;
  AskedRows& operator=(const AskedRows&) = delete;

  void watch(::GObject* watched) {
    if (watched == view) return;
    if (view != nullptr) g_object_remove_weak_pointer(view, reinterpret_cast<gpointer*>(&view));
    view = watched;
    if (view != nullptr) g_object_add_weak_pointer(view, reinterpret_cast<gpointer*>(&view));
  }
};

// A few views' records on a thread, each kept for its view while it has
// one (its weak pointer taken once): views expanding rows inside one
// another's expansions (split panes on one store) are few. Past that many,
// the record of the one taken longest ago goes: its opening is then none
// the judgement knows of, and what is called inside it is taken.
constexpr unsigned viewsRecorded = 4;
struct ViewsRecords {
  AskedRows views[viewsRecorded];
  unsigned lastTaken = 0;
};
ViewsRecords& viewsRecords() { return perThread<ViewsRecords>(); }

AskedRows* recordOf(::GObject* view) {
  for (AskedRows& record : viewsRecords().views) {
    if (record.view == view) return &record;
  }
  return nullptr;
}

AskedRows& recordFor(::GObject* view) {
  if (AskedRows* record = recordOf(view)) return *record;
  ViewsRecords& records = viewsRecords();
  AskedRows* free = nullptr;
  for (AskedRows& record : records.views) {
    if (record.view == nullptr) {
      free = &record;
      break;
    }
    if (free == nullptr && record.asked.empty()) free = &record;
  }
  if (free == nullptr) free = &records.views[records.lastTaken++ % viewsRecorded];
  free->watch(view);
  free->model = nullptr;
  free->asked.clear();
  return *free;
}

// Marks the rows `record` holds that lie above `row` (at `depth`), asking
// the model for the parents of the row it has just handed over.
bool markAbove(AskedRows& record, const GtkTreeIter& row, int depth) {
  bool any = false;
  GtkTreeIter up = row;
  int at = depth;
  for (auto asked = record.asked.rbegin(); asked != record.asked.rend(); ++asked) {
    GtkTreeIter parent;
    bool reached = true;
    while (at > asked->depth && (reached = gtk_tree_model_iter_parent(record.model, &parent, &up))) {
      up = parent;
      --at;
    }
    if (!reached) break;
    asked->above = sameWords(asked->row, wordsOf(record.words, up));
    any = any || asked->above;
  }
  return any;
}

// Keeps of the rows `record` holds those above `row` (at `depth`): the others
// were given up, or their expansion is over, and the row's own expansion is
// the outermost under way. Whether any is kept. Apart from the signal's
// note, which mostly finds no row asked for before.
[[gnu::noinline]] bool keepRowsAbove(AskedRows& record, const GtkTreeIter& row, int depth) {
  for (AskedRow& asked : record.asked) asked.above = false;
  const bool below = record.words != RowWords::All && markAbove(record, row, depth);
  std::erase_if(record.asked, [](const AskedRow& asked) { return !asked.above; });
  return below;
}

}  // namespace

ExpansionTold noteExpansion(::GObject* view, GtkTreeModel* model, Moment moment, const GtkTreeIter& row,
                            int depth) {
  if (depth == 0 || model == nullptr) return {};
  if (moment == Moment::Expanded) {
    AskedRows* record = recordOf(view);
    if (record == nullptr || record->model != model || record->asked.empty()) return {};
    const Row told = wordsOf(record->words, row);
    const bool last = record->asked.back().depth == depth && sameWords(record->asked.back().row, told);
    // Its expansion is over, and those of the rows below it with it.
    for (auto asked = record->asked.begin(); asked != record->asked.end(); ++asked) {
      if (asked->depth == depth && sameWords(asked->row, told)) {
        record->asked.erase(asked, record->asked.end());
        return {false, last, true};
      }
    }
    return {};
  }
  if (moment != Moment::BeforeExpand) return {};
  AskedRows& record = recordFor(view);
  if (record.model != model) {
    record.model = model;
    record.words = rowWordsOf(model);
    record.asked.clear();
  }
  while (!record.asked.empty() && record.asked.back().depth >= depth) record.asked.pop_back();
  const bool below = !record.asked.empty() && keepRowsAbove(record, row, depth);
  record.asked.push_back({depth, wordsOf(record.words, row)});
  return {below, false};
}

}  // namespace Lumo::Gtk::Guards::Runs
