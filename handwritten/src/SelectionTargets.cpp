/*
 * Passes vectors of wrapped atoms and target entries to GTK's C calls for selection targets, which
 * take a pointer and a count, and turns GTK's results back into C++ values. Each function first
 * opens a call frame naming itself, then lays the wrapped values out as one contiguous C array.
 * The query and registration functions lend GTK that array for the length of the call. The two
 * target table functions deal instead in memory that GTK's own free function must release, so
 * there it matters who allocated what.
 */
#include "Lumo/Gtk/SelectionTargets.hpp"

#include <gtk/gtk.h>

#include "FunctionSupport.hpp"
#include "Lumo/Base/CallStack.hpp"
#include "Lumo/Gdk/Structs/Atom.hpp"
#include "Lumo/Gtk/Objects/TextBuffer.hpp"
#include "Lumo/Gtk/Objects/Widget.hpp"
#include "Lumo/Gtk/Structs/TargetEntry.hpp"
#include "Lumo/Gtk/Structs/TargetList.hpp"

namespace Lumo::Gtk::Functions {

namespace {
constexpr std::string_view unit = "Lumo.Gtk.SelectionTargets";
}  // namespace

bool targetsIncludeUri(const std::vector<Gdk::Atom>& targets) {
  static constexpr auto site = Lumo::Base::CallSite::here("targetsIncludeUri", unit);
  const Lumo::Base::CallFrame frame(site);
  // The vector must outlive the GTK call below, which reads the atoms through a bare pointer into
  // it.
  std::vector<::GdkAtom> atoms = FunctionsDetail::atomsOf(targets);
  return ::gtk_targets_include_uri(Lumo::Base::blockAddress(atoms), static_cast<::gint>(atoms.size())) != FALSE;
}

bool targetsIncludeText(const std::vector<Gdk::Atom>& targets) {
  static constexpr auto site = Lumo::Base::CallSite::here("targetsIncludeText", unit);
  const Lumo::Base::CallFrame frame(site);
  std::vector<::GdkAtom> atoms = FunctionsDetail::atomsOf(targets);
  return ::gtk_targets_include_text(Lumo::Base::blockAddress(atoms), static_cast<::gint>(atoms.size())) != FALSE;
}

bool targetsIncludeRichText(const std::vector<Gdk::Atom>& targets, const TextBuffer& buffer) {
  static constexpr auto site = Lumo::Base::CallSite::here("targetsIncludeRichText", unit);
  const Lumo::Base::CallFrame frame(site);
  std::vector<::GdkAtom> atoms = FunctionsDetail::atomsOf(targets);
  // The answer depends on the buffer as well: GTK compares the atoms with the rich text formats
  // registered for deserializing into it.
  return ::gtk_targets_include_rich_text(Lumo::Base::blockAddress(atoms), static_cast<::gint>(atoms.size()),
                                         Lumo::Base::unsafeManagedPtrCastPtr(buffer)) != FALSE;
}

bool targetsIncludeImage(const std::vector<Gdk::Atom>& targets, bool writable) {
  static constexpr auto site = Lumo::Base::CallSite::here("targetsIncludeImage", unit);
  const Lumo::Base::CallFrame frame(site);
  std::vector<::GdkAtom> atoms = FunctionsDetail::atomsOf(targets);
  return ::gtk_targets_include_image(Lumo::Base::blockAddress(atoms), static_cast<::gint>(atoms.size()),
                                     writable ? TRUE : FALSE) != FALSE;
}

void selectionAddTargets(const Widget& widget, const Gdk::Atom& selection, const std::vector<TargetEntry>& targets) {
  static constexpr auto site = Lumo::Base::CallSite::here("selectionAddTargets", unit);
  const Lumo::Base::CallFrame frame(site);
  std::vector<::GtkTargetEntry> block;
  block.reserve(targets.size());
  // Copies each struct but not its string: the target pointer still belongs to the wrapper, which
  // the caller's vector keeps alive during the call.
  for (const TargetEntry& target : targets) block.push_back(*Lumo::Base::unsafeManagedPtrGetPtr(target));
  ::gtk_selection_add_targets(Lumo::Base::unsafeManagedPtrCastPtr(widget),
                              Lumo::Base::unsafeManagedPtrCastPtr(selection), Lumo::Base::blockAddress(block),
                              static_cast<::guint>(block.size()));
}

std::vector<TargetEntry> targetTableNewFromList(const TargetList& list) {
  static constexpr auto site = Lumo::Base::CallSite::here("targetTableNewFromList", unit);
  const Lumo::Base::CallFrame frame(site);
  ::gint count = 0;
  ::GtkTargetEntry* table = ::gtk_target_table_new_from_list(Lumo::Base::unsafeManagedPtrCastPtr(list), &count);
  Lumo::Base::checkUnexpectedReturnNULL("targetTableNewFromList", table);
  // The table and its target strings are GTK's allocations: released whole.
  const FunctionsDetail::OwnedTargetTable owned(table, count);
  std::vector<TargetEntry> entries;
  entries.reserve(static_cast<std::size_t>(count));
  // Runs while the guard above still holds the table, since each entry is built from an address
  // inside it.
  for (::gint i = 0; i < count; ++i) entries.push_back(Lumo::Base::newBoxed<TargetEntry>(&table[i]));
  return entries;
}

void targetTableFree(const std::vector<TargetEntry>& targets) {
  static constexpr auto site = Lumo::Base::CallSite::here("targetTableFree", unit);
  const Lumo::Base::CallFrame frame(site);
  // Allocated with GLib because GTK frees the array with g_free; a vector's storage could not be
  // handed over.
  auto* table = g_new0(::GtkTargetEntry, targets.size());
  for (std::size_t i = 0; i < targets.size(); ++i) {
    const ::GtkTargetEntry& target = *Lumo::Base::unsafeManagedPtrGetPtr(targets[i]);
    // GTK frees each target string too, so each is duplicated and the caller's entries keep
    // theirs. Two entries make two strings and one array, all released by the call below.
    table[i] = {g_strdup(target.target), target.flags, target.info};
  }
  ::gtk_target_table_free(table, static_cast<::gint>(targets.size()));
}

}  // namespace Lumo::Gtk::Functions
