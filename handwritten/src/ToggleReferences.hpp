// The toggle references on an object, as GLib keeps them.
#pragma once

#include <glib-object.h>

#include <atomic>
#include <optional>

namespace Lumo::Gtk {

// A language binding's hold on an object: one count each, and GLib tells
// the holder, where it is the only one, as its reference becomes the last
// and as it stops being so; the holder lets go once told it is the last
// and its own side has let go. GLib keeps them in a record under the
// object's "GObject-toggle-references": the object, their number, then
// each holder's function and data (unchanged since GLib 2.8). A record that
// does not name the object is taken for none, so that a holder the library
// cannot tell keeps what it holds.
struct ToggleHolder {
  GToggleNotify notify;
  gpointer data;
  friend bool operator==(const ToggleHolder&, const ToggleHolder&) = default;
};

namespace detail {
struct ToggleRecord {
  ::GObject* object;
  guint count;
  ToggleHolder holders[1];  // `count` of them
};

inline const ToggleRecord* toggleRecordOf(::GObject* object) noexcept {
  static constinit std::atomic<GQuark> known{0};
  GQuark quark = known.load(std::memory_order_relaxed);
  if (quark == 0) [[unlikely]] {
    quark = g_quark_try_string("GObject-toggle-references");
    if (quark == 0) return nullptr;  // interned as GLib makes the first record
    known.store(quark, std::memory_order_relaxed);
  }
  const auto* record = static_cast<const ToggleRecord*>(g_object_get_qdata(object, quark));
  return record != nullptr && record->object == object ? record : nullptr;
}
}  // namespace detail

inline guint toggleReferencesOn(::GObject* object) noexcept {
  const detail::ToggleRecord* record = detail::toggleRecordOf(object);
  return record != nullptr ? record->count : 0;
}

// The holder of the only toggle reference: GLib tells none where there are
// more.
inline std::optional<ToggleHolder> soleToggleHolder(::GObject* object) noexcept {
  const detail::ToggleRecord* record = detail::toggleRecordOf(object);
  if (record == nullptr || record->count != 1) return std::nullopt;
  return record->holders[0];
}

inline bool holdsToggleReference(::GObject* object, const ToggleHolder& holder) noexcept {
  const detail::ToggleRecord* record = detail::toggleRecordOf(object);
  if (record == nullptr) return false;
  for (guint i = 0; i < record->count; ++i) {
    if (record->holders[i] == holder) return true;
  }
  return false;
}

}  // namespace Lumo::Gtk
