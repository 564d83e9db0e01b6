// The record of the rows each tree view has asked leave to expand and not
// yet told expanded, and of the levels its own opening builds
// (AskedExpansions.cpp), with the notes every handler of the binding makes
// of them, made in place in its run where the view noted last asks for
// one row at a time.
#pragma once

#include <glib-object.h>
#include <gtk/gtk.h>

#include <cstdint>
#include <vector>

#include "RunJudgement.hpp"

#pragma GCC visibility push(hidden)

namespace Lumo::Gtk::Guards::Runs {

// Which words of a model's iterators tell its rows apart.
enum class RowWords : std::uint8_t {
  Node,              // a store's: its node
  LevelAndElement,   // a filter's or a sort model's: the level and the element in it
  All,               // another model's: all four, and its parents are not asked
};

struct AskedRow {
  int depth;
  Row row;  // the words that tell it, the others zero
  bool above = false;  // above the row asked for now
};

inline Row wordsOf(RowWords words, const GtkTreeIter& iter) {
  switch (words) {
    case RowWords::Node: return {iter.stamp, iter.user_data, nullptr, nullptr};
    case RowWords::LevelAndElement: return {0, iter.user_data, iter.user_data2, nullptr};
    case RowWords::All: break;
  }
  return rowOf(iter);
}

inline bool sameWords(const Row& a, const Row& b) {
  return a.stamp == b.stamp && a.userData == b.userData && a.userData2 == b.userData2 && a.userData3 == b.userData3;
}

// A view's record, holding it weakly: a view finalized leaves it free.
struct AskedRows {
  ::GObject* view = nullptr;
  GtkTreeModel* model = nullptr;  // the rows' model, compared and never read
  RowWords words = RowWords::All;
  std::vector<AskedRow> asked;  // from the outermost, each deeper than the one before
  // The levels the view builds in its own run: the last row asked at each
  // depth, told expanded or not.
  std::vector<AskedLeave> levels;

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

// The view noted last on this thread and its record (nullptr: it has
// none), found again at once: the record of a view finalized since holds
// no view, and a view is given a record only where this is set.
struct LastRecord {
  ::GObject* view = nullptr;
  AskedRows* record = nullptr;
};
extern constinit thread_local LastRecord lastRecord __attribute__((tls_model("initial-exec")));

// noteExpansion of "test-expand-row" and of "row-expanded", the whole way.
ExpansionTold noteAskedExpansionElsewhere(::GObject* view, GtkTreeModel* model, const GtkTreeIter& row, int depth,
                                          bool ownRun);
ExpansionTold noteToldExpandedElsewhere(::GObject* view, GtkTreeModel* model, const GtkTreeIter& row, int depth);

// A row asked leave to expand, where the view noted last, in the same
// model, has asked for no row, or for one at this depth or deeper (none
// above it to ask the model about): in its place.
[[gnu::always_inline]] inline ExpansionTold noteAskedExpansion(::GObject* view, GtkTreeModel* model,
                                                              const GtkTreeIter& row, int depth, bool ownRun) {
  AskedRows* record = lastRecord.view == view ? lastRecord.record : nullptr;
  if (record == nullptr || record->view != view || record->model != model || record->asked.size() > 1 ||
      (!record->asked.empty() && record->asked[0].depth < depth)) {
    return noteAskedExpansionElsewhere(view, model, row, depth, ownRun);
  }
  if (ownRun) noteLevelAsked(record->levels, row, depth);
  if (record->asked.empty()) {
    record->asked.push_back({depth, wordsOf(record->words, row)});
    return {};
  }
  AskedRow& asked = record->asked[0];
  asked.depth = depth;
  asked.row = wordsOf(record->words, row);
  asked.above = false;
  return {};
}

// A row told expanded, where the view noted last has no record, or asks
// for no row in this model: nothing asked is over.
[[gnu::always_inline]] inline ExpansionTold noteToldExpanded(::GObject* view, GtkTreeModel* model,
                                                            const GtkTreeIter& row, int depth) {
  if (lastRecord.view == view) {
    const AskedRows* record = lastRecord.record;
    if (record == nullptr || (record->view == view && (record->model != model || record->asked.empty()))) return {};
  }
  return noteToldExpandedElsewhere(view, model, row, depth);
}

// Notes the signal of `moment` a tree view emits for `row` of `model` (the
// one it shows) at a path of `depth` (0: none), whoever started its run, as
// GTK hands them over: the expansion it asks leave for is under way until it
// tells the row expanded. `ownRun`: the view runs it itself, whose levels
// are kept with it (ownLevelsOf).
[[gnu::always_inline]] inline ExpansionTold noteExpansion(::GObject* view, GtkTreeModel* model, Moment moment,
                                                         const GtkTreeIter& row, int depth, bool ownRun) {
  if (depth == 0 || model == nullptr) return {};
  if (moment == Moment::Expanded) return noteToldExpanded(view, model, row, depth);
  if (moment == Moment::BeforeExpand) return noteAskedExpansion(view, model, row, depth, ownRun);
  return {};
}

}  // namespace Lumo::Gtk::Guards::Runs

#pragma GCC visibility pop
