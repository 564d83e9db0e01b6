// The rows each tree view has asked leave to expand and not yet told
// expanded: what tells an opening of all from the expansion of one row;
// and the levels the view's own opening builds, by the rows it asked for.

#include <glib-object.h>
#include <gtk/gtk.h>

#include <cstdint>
#include <vector>

#include "AskedRows.hpp"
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

RowWords rowWordsOf(GtkTreeModel* model) {
  if (GTK_IS_TREE_STORE(model) || GTK_IS_LIST_STORE(model)) return RowWords::Node;
  if (GTK_IS_TREE_MODEL_FILTER(model) || GTK_IS_TREE_MODEL_SORT(model)) return RowWords::LevelAndElement;
  return RowWords::All;
}

// A few views' records on a thread, each kept for its view while it has
// one (its weak pointer taken once): views expanding rows inside one
// another's expansions (split panes on one store) are few. Past that many,
// the record of the one taken longest ago goes: its opening is then none
// the judgement knows of, and what is called inside it is taken.
constexpr unsigned viewsRecorded = 4;
struct ViewsRecords {
  AskedRows views[viewsRecorded];
  unsigned lastTaken = 0;

  ViewsRecords() = default;
  // The thread's records go as it ends: none is found again.
  ~ViewsRecords() { lastRecord = {}; }
  ViewsRecords(const ViewsRecords&) = delete;
  ViewsRecords& operator=(const ViewsRecords&) = delete;
};
ViewsRecords& viewsRecords() { return perThread<ViewsRecords>(); }

AskedRows* recordOf(::GObject* view) {
  AskedRows* found = nullptr;
  for (AskedRows& record : viewsRecords().views) {
    if (record.view == view) {
      found = &record;
      break;
    }
  }
  lastRecord = {view, found};
  return found;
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
    // A view that asks for no row now builds no level.
    if (free == nullptr && record.asked.empty()) free = &record;
  }
  if (free == nullptr) free = &records.views[records.lastTaken++ % viewsRecorded];
  free->watch(view);
  free->model = nullptr;
  free->asked.clear();
  free->levels.clear();
  lastRecord = {view, free};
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

// A model other than the one `record` holds rows of: none of them is asked
// for any more.
[[gnu::noinline]] void startRecordOf(AskedRows& record, GtkTreeModel* model) {
  record.model = model;
  record.words = rowWordsOf(model);
  record.asked.clear();
}

// A row asked for while a row above it is: whether one of those is asked
// for still, by an opening of all under way.
[[gnu::noinline]] bool askedBelow(AskedRows& record, const GtkTreeIter& row, int depth) {
  const bool below = keepRowsAbove(record, row, depth);
  record.asked.push_back({depth, wordsOf(record.words, row)});
  return below;
}

}  // namespace

constinit thread_local LastRecord lastRecord __attribute__((tls_model("initial-exec")));

ExpansionTold noteToldExpandedElsewhere(::GObject* view, GtkTreeModel* model, const GtkTreeIter& row, int depth) {
  AskedRows* record = recordOf(view);
  if (record == nullptr || record->model != model || record->asked.empty()) return {};
  const Row told = wordsOf(record->words, row);
  const bool last = record->asked.back().depth == depth && sameWords(record->asked.back().row, told);
  for (auto asked = record->asked.begin(); asked != record->asked.end(); ++asked) {
    if (asked->depth == depth && sameWords(asked->row, told)) {
      record->asked.erase(asked, record->asked.end());
      return {false, last, true};
    }
  }
  return {};
}

ExpansionTold noteAskedExpansionElsewhere(::GObject* view, GtkTreeModel* model, const GtkTreeIter& row, int depth,
                                          bool ownRun) {
  AskedRows& record = recordFor(view);
  if (record.model != model) [[unlikely]] startRecordOf(record, model);
  if (ownRun) noteLevelAsked(record.levels, row, depth);
  std::vector<AskedRow>& asked = record.asked;
  while (!asked.empty() && asked.back().depth >= depth) asked.pop_back();
  if (!asked.empty()) return {askedBelow(record, row, depth), false};
  asked.push_back({depth, wordsOf(record.words, row)});
  return {};
}

void noteLevelAskedBelow(std::vector<AskedLeave>& levels, const GtkTreeIter& row, int depth) {
  while (!levels.empty() && levels.back().depth >= depth) levels.pop_back();
  levels.push_back({depth, row.user_data, false, 0});
}

std::vector<AskedLeave>* ownLevelsOf(::GObject* view) {
  AskedRows* record = recordOf(view);
  return record != nullptr ? &record->levels : nullptr;
}

void forgetOwnLevels(::GObject* view) {
  if (AskedRows* record = recordOf(view)) record->levels.clear();
}

}  // namespace Lumo::Gtk::Guards::Runs
