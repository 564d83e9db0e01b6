// The refusals of arguments GTK cannot take, whatever state it is in:
// arguments it needs together, empty values, values of the wrong kind, and
// an application not yet registered or started. Part of the guards
// (Guards.hpp).
#pragma once

#include <glib-object.h>

#include <cstddef>
#include <optional>
#include <string_view>

typedef struct _GtkApplication GtkApplication;

namespace Lumo::Gtk::Guards {

// Arguments GTK needs together.

// Two lists that share one length for GTK, of different sizes (an absent
// one has none): GTK would read past the shorter. Fails with the runtime's
// standard error and `message`. Inline, as the stores' setters and
// insertions ask it on every call: only the failure is out of line.
[[noreturn]] void unequalLengths(std::string_view message);
inline void refuseUnequalLengths(std::string_view message, std::optional<std::size_t> first,
                                 std::optional<std::size_t> second) {
  if (first.value_or(0) != second.value_or(0)) [[unlikely]] unequalLengths(message);
}

// Neither a style nor a widget to render an icon with.
void refuseRenderWithoutContext(std::string_view operation, bool styleGiven, bool widgetGiven);
// One cursor colour without the other: GTK reads both.
void refuseHalfCursorColours(std::string_view operation, bool primaryGiven, bool secondaryGiven);
// Options with fewer labels than options: GTK reads one label for each.
void refuseUnlabelledOptions(std::string_view operation, std::optional<std::size_t> options,
                             std::optional<std::size_t> labels);
// A model without the function that makes its widgets, which GTK turns away.
void refuseModelWithoutFunction(std::string_view operation, bool modelGiven, bool functionGiven);
// Colours in a palette of no colour per line: GTK divides by it.
void refuseEmptyPaletteLine(std::string_view operation, int colorsPerLine, std::optional<std::size_t> colors);

// Empty values GTK cannot take.

// An empty icon name, which GTK keeps and crashes on when the widget goes.
void refuseEmptyIconName(std::string_view operation, std::string_view iconName);
// No data to deserialize: GTK inserts nothing and reports no error.
void refuseEmptyData(std::string_view operation, std::optional<std::size_t> bytes);
// A given list of no icons: GTK reads the first icon without looking for the
// list's end.
void refuseNoIcons(std::string_view operation, std::optional<std::size_t> icons);

// Values of the wrong kind.

// A type that is not a widget type, whose class GTK reads without a check.
void refuseNonWidgetType(std::string_view operation, GType type);
// A variant that is not a serialized file filter, which GTK unpacks blindly.
void refuseForeignFilterVariant(std::string_view operation, GVariant* variant);

// An application's menus, which GTK takes only once it is registered (and
// not remote); under construction (nullptr) it never is.
void refuseUnregisteredApplication(std::string_view operation, GtkApplication* application);

// An application GTK adds windows to, inhibits the session for or asks about
// its session only once it is registered (its start-up has run): before,
// GTK turns the window away or follows the session it has not made yet.
// No application (nullptr) is none to refuse.
void refuseUnstartedApplication(std::string_view operation, GtkApplication* application);

}  // namespace Lumo::Gtk::Guards
