// The library's writes of a store's cells under way on this thread, as the
// judgement inside a sort function reads them (SortRuns.cpp).
#pragma once

#include "Lumo/Base/ManagedPtr.hpp"

namespace Lumo::Gtk::Guards {

// The row the library's write of a store's cells under way on this thread
// writes, the innermost (nullptr: none), as the write's iterator holds it
// (its GtkTreeIter): a sorted store sorts that row again as GTK writes it,
// and the judgement inside the sort function tells that sort of one row by
// it. No run: a write outside any sort pays for the record alone, which
// reads nothing of the iterator.
extern constinit thread_local const Lumo::Base::ManagedPtr* rowWritten __attribute__((tls_model("initial-exec")));

// The record of one write, for the length of GTK's call.
class RowWrite {
 public:
  [[gnu::always_inline]] explicit RowWrite(const Lumo::Base::ManagedPtr& row) noexcept : outer_(rowWritten) {
    rowWritten = &row;
  }
  [[gnu::always_inline]] ~RowWrite() { rowWritten = outer_; }
  RowWrite(const RowWrite&) = delete;
  RowWrite& operator=(const RowWrite&) = delete;

 private:
  const Lumo::Base::ManagedPtr* outer_;
};

}  // namespace Lumo::Gtk::Guards
