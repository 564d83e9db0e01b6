// A tree store's clear, and the rows it holds at each of its removals.

#include <glib-object.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "Lumo/Gtk/Guards.hpp"
#include "RunJudgement.hpp"

namespace Lumo::Gtk::Guards {

using namespace Runs;

namespace {

// A tree store's clear removes its rows from the front, depth first. On
// each level down to the row it has just removed it holds the row it is at
// and the row after it, which it took when it reached that row: a row the
// program has put in between since is not the one it goes on to. Each of
// its removals records them from its "row-deleted", before the program's
// handlers run: the record the run names is what it holds now.
struct ClearRecord {
  const RunningCall* run;
  int number;
  std::vector<void*> at;     // the row on each level (nullptr on the last: the row just removed)
  std::vector<void*> after;  // the row after it when the clear reached it (nullptr: none)
};

// The thread's records, and the number of its newest (ThreadTables.hpp).
struct ClearRecords {
  std::vector<ClearRecord> records;
  int last = 0;
};
ClearRecords& clearRecords() { return perThread<ClearRecords>(); }

const ClearRecord* recordOf(const RunningCall& run) {
  for (const ClearRecord& record : clearRecords().records) {
    if (record.run == &run && record.number == run.standing().number) return &record;
  }
  return nullptr;
}

// Whether the clear is at `row` (a node of the store) or goes on to it.
bool clearHolds(const ClearRecord& record, const void* row) {
  const auto held = [row](const std::vector<void*>& rows) {
    return std::find(rows.begin(), rows.end(), row) != rows.end();
  };
  return held(record.at) || held(record.after);
}

bool clearHoldsAny(const ClearRecord& record) {
  const auto some = [](const std::vector<void*>& rows) {
    return std::any_of(rows.begin(), rows.end(), [](const void* row) { return row != nullptr; });
  };
  return some(record.at) || some(record.after);
}

// What the clear holds once it has removed the row at `path` of `store`,
// from what it held at its previous removal: a level whose row it is still
// at keeps the row it took after it; on a level it has reached since
// (none before its first removal), no program code has run since it took
// the row after it, which is the store's now (on the last level, the row
// now where the removed one was). Only the store's own rows are read.
ClearRecord clearRecordAt(GtkTreeModel* store, GtkTreePath* path, const ClearRecord* previous) {
  const int depth = gtk_tree_path_get_depth(path);
  const int* indices = gtk_tree_path_get_indices(path);
  ClearRecord record{nullptr, 0, std::vector<void*>(depth), std::vector<void*>(depth)};
  bool sameLevels = previous != nullptr;
  GtkTreeIter parent;
  for (int level = 0; level < depth; ++level) {
    GtkTreeIter row;
    const bool found = gtk_tree_model_iter_nth_child(store, &row, level == 0 ? nullptr : &parent, indices[level]);
    const bool last = level + 1 == depth;
    if (!last) record.at[level] = found ? row.user_data : nullptr;
    // On the last level the clear was at the removed row at its previous
    // removal when that one lay below it.
    sameLevels = sameLevels && static_cast<std::size_t>(level) < previous->at.size() &&
                 (last ? previous->at.size() > static_cast<std::size_t>(depth)
                       : record.at[level] != nullptr && previous->at[level] == record.at[level]);
    if (sameLevels) {
      record.after[level] = previous->after[level];
    } else if (found) {
      GtkTreeIter after = row;
      if (last) record.after[level] = row.user_data;
      else if (gtk_tree_model_iter_next(store, &after)) record.after[level] = after.user_data;
    }
    if (!found) break;
    parent = row;
  }
  return record;
}

// A tree store's "row-deleted": from the store's clear itself (not from a
// removal the program makes inside it, a run of its own), the record of
// where the clear is.
gboolean noteClearedRow(GSignalInvocationHint*, guint count, const GValue* values, gpointer) {
  if (topRun() == nullptr || count < 2) return TRUE;
  auto* store = static_cast<::GObject*>(g_value_peek_pointer(&values[0]));
  RunningCall* clear = innermostOnModel(store);
  auto* path = static_cast<GtkTreePath*>(g_value_get_boxed(&values[1]));
  if (clear == nullptr || clear->standing().kind != Stands::Clearing || path == nullptr) return TRUE;
  ClearRecords& kept = clearRecords();
  std::vector<ClearRecord>& records = kept.records;
  std::erase_if(records, [](const ClearRecord& record) { return !underWay(record.run); });
  const auto previous = std::find_if(records.begin(), records.end(), [clear](const ClearRecord& record) {
    return record.run == clear && record.number == clear->standing().number;
  });
  ClearRecord record = clearRecordAt(GTK_TREE_MODEL(store), path, previous == records.end() ? nullptr : &*previous);
  record.run = clear;
  record.number = ++kept.last;
  if (previous != records.end()) records.erase(previous);
  records.push_back(std::move(record));
  clear->standOnRecord(kept.last);
  return TRUE;
}

guint rowDeletedSignal() {
  static const guint signal = [] {
    gpointer iface = g_type_default_interface_ref(GTK_TYPE_TREE_MODEL);
    const guint found = g_signal_lookup("row-deleted", GTK_TYPE_TREE_MODEL);
    g_type_default_interface_unref(iface);
    return found;
  }();
  return signal;
}

// The hook on "row-deleted" is there only while a tree store's clear is
// under way in the process, so that no other removal pays for it: the
// first clear to start adds it, the last to return takes it away. Hooks
// are the process's, and clears may run on more than one thread.
struct ClearedRowsHook {
  GMutex lock;
  int clears;
  gulong id;
};
constinit ClearedRowsHook clearedRowsHook{};

// Holds the hook for the extent of one clear, however the clear ends.
class ClearedRowsHold {
 public:
  ClearedRowsHold() {
    const guint signal = rowDeletedSignal();
    g_mutex_lock(&clearedRowsHook.lock);
    if (clearedRowsHook.clears++ == 0) {
      clearedRowsHook.id = g_signal_add_emission_hook(signal, 0, noteClearedRow, nullptr, nullptr);
    }
    g_mutex_unlock(&clearedRowsHook.lock);
  }
  ~ClearedRowsHold() {
    g_mutex_lock(&clearedRowsHook.lock);
    if (--clearedRowsHook.clears == 0) {
      g_signal_remove_emission_hook(rowDeletedSignal(), clearedRowsHook.id);
      clearedRowsHook.id = 0;
    }
    g_mutex_unlock(&clearedRowsHook.lock);
  }
  ClearedRowsHold(const ClearedRowsHold&) = delete;
  ClearedRowsHold& operator=(const ClearedRowsHold&) = delete;
};

}  // namespace

namespace Runs {

// Whether `touch` frees a row the clear of `run` goes on to. Before its
// first record (no handler has run yet), or for a row of another model,
// all of them.
bool clearReads(const RunningCall& run, const Touch& touch) {
  const ClearRecord* record = recordOf(run);
  if (record == nullptr) return true;
  if (touch.kind == Touch::Kind::Everything) return clearHoldsAny(*record);
  if (touch.model != run.receiver()) return true;
  return touch.row.userData != nullptr && clearHolds(*record, touch.row.userData);
}

}  // namespace Runs

void treeStoreClear(GtkTreeStore* store) {
  const ClearedRowsHold hold;
  gtk_tree_store_clear(store);
}

Standing standingOnTreeClear() {
  Standing standing = standingOn(Stands::Clearing);
  standing.number = 0;
  return standing;
}

}  // namespace Lumo::Gtk::Guards
