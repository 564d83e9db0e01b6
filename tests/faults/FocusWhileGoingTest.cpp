// A focus given to a widget of a window GTK is destroying. GTK clears the
// window's focus as its dispose begins (the focus widget hears its
// focus-out), hides, unmaps and unrealizes the window and its children,
// emits the window's "destroy", and only then takes the window's child out
// and destroys it. A focus given in any of those runs makes a widget of the
// window its focus again, which GTK frees with the children while the
// window keeps it: C reads freed memory 20 times as the window goes, with
// criticals. Once the child is out, a focus given under it is no longer the
// window's, and C is clean; so it is for a widget of another window, for a
// window's focus set once GTK has hidden the window (kept for its next
// showing), and for a cursor's edit in a view GTK has unrealized (none is
// started).
//
// The library refuses where C breaks and it can tell: in the window's
// "destroy" handlers, whoever destroys it, and in the runs before them
// when the library destroys it. A window destroyed by C shows nothing
// before "destroy", and a focus given there is taken as C takes it.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "BatchedCases.hpp"
#include "Lumo/Gtk.hpp"
#include "UserInput.hpp"
#include "Wrapped.hpp"

namespace Gtk = Lumo::Gtk;
namespace lb = Lumo::Base;

namespace {

// The run of the window's destruction the focus is given from.
enum class Moment {
  WindowDestroy,    // the window's "destroy"
  FocusOut,         // the focus widget's focus-out, as GTK clears the window's focus
  WindowHide,       // the window's "hide"
  WindowUnmap,      // the window's "unmap"
  WindowUnrealize,  // the window's "unrealize"
  EntryUnmap,       // the focus widget's "unmap"
  EntryUnrealize,   // the focus widget's "unrealize"
  BoxDestroy,       // the "destroy" of the window's child, out of the window
  EntryDestroy,     // the "destroy" of the focus widget, out of the window
};

enum class Giving {
  Grab,                  // widgetGrabFocus on another entry of the window
  GrabWithoutSelecting,  // entryGrabFocusWithoutSelecting on it
  WindowFocus,           // windowSetFocus on the window with it
  CursorEdit,            // treeViewSetCursor with an edit, on a view of the window
  OtherWindow,           // widgetGrabFocus on an entry of another window
};

enum class Destroyer { Library, C };

struct Case {
  Moment moment;
  Giving giving;
  Destroyer destroyer;
  bool refused;
};

constexpr auto L = Destroyer::Library;
constexpr auto C = Destroyer::C;

// What C does with each, under valgrind: 20 invalid reads where refused
// through the library, clean where taken (the C destroyer's cases before
// "destroy" break in C too, and are taken as C takes them).
const std::vector<Case> cases = {
    {Moment::WindowDestroy, Giving::Grab, L, true},
    {Moment::WindowDestroy, Giving::Grab, C, true},
    {Moment::WindowDestroy, Giving::GrabWithoutSelecting, L, true},
    {Moment::WindowDestroy, Giving::WindowFocus, L, false},
    {Moment::WindowDestroy, Giving::CursorEdit, L, false},
    {Moment::WindowDestroy, Giving::OtherWindow, L, false},
    {Moment::FocusOut, Giving::Grab, L, true},
    {Moment::FocusOut, Giving::Grab, C, false},
    {Moment::FocusOut, Giving::GrabWithoutSelecting, L, true},
    {Moment::FocusOut, Giving::WindowFocus, L, true},
    {Moment::FocusOut, Giving::CursorEdit, L, true},
    {Moment::FocusOut, Giving::OtherWindow, L, false},
    {Moment::WindowHide, Giving::Grab, L, true},
    {Moment::WindowHide, Giving::WindowFocus, L, false},
    {Moment::WindowHide, Giving::CursorEdit, L, true},
    {Moment::WindowUnmap, Giving::Grab, L, true},
    {Moment::WindowUnmap, Giving::CursorEdit, L, true},
    {Moment::WindowUnrealize, Giving::Grab, L, true},
    {Moment::WindowUnrealize, Giving::WindowFocus, L, false},
    {Moment::WindowUnrealize, Giving::CursorEdit, L, true},
    {Moment::WindowUnrealize, Giving::OtherWindow, L, false},
    {Moment::EntryUnmap, Giving::Grab, L, true},
    {Moment::EntryUnrealize, Giving::Grab, L, true},
    {Moment::EntryUnrealize, Giving::CursorEdit, L, true},
    {Moment::BoxDestroy, Giving::Grab, L, false},
    {Moment::BoxDestroy, Giving::WindowFocus, L, false},
    {Moment::BoxDestroy, Giving::CursorEdit, L, false},
    {Moment::EntryDestroy, Giving::Grab, L, false},
    {Moment::EntryDestroy, Giving::GrabWithoutSelecting, L, false},
};

// A shown window with the focus on its first entry, a second entry and a
// view of one editable row, and another window with an entry.
class Windows {
 public:
  Windows()
      : window_(Gtk::windowNew(Gtk::WindowTypeToplevel)), box_(Gtk::boxNew(Gtk::OrientationVertical, 0)),
        first_(Gtk::entryNew()), second_(Gtk::entryNew()), store_(Gtk::listStoreNew({G_TYPE_STRING})),
        view_(Gtk::treeViewNewWithModel(store_)), column_(Gtk::treeViewColumnNew()),
        other_(Gtk::windowNew(Gtk::WindowTypeToplevel)), otherEntry_(Gtk::entryNew()) {
    Gtk::containerAdd(window_, box_);
    Gtk::boxPackStart(box_, first_, false, false, 0);
    Gtk::boxPackStart(box_, second_, false, false, 0);
    Gtk::listStoreInsertWithValuesv(store_, -1, {0}, {lb::toGValue(std::string("x"))});
    const Gtk::CellRendererText cell = Gtk::cellRendererTextNew();
    g_object_set(cOf(cell), "editable", TRUE, nullptr);
    Gtk::treeViewColumnPackStart(column_, cell, true);
    Gtk::treeViewColumnAddAttribute(column_, cell, "text", 0);
    Gtk::treeViewAppendColumn(view_, column_);
    Gtk::boxPackStart(box_, view_, false, false, 0);
    Gtk::containerAdd(other_, otherEntry_);
  }

  void give(Giving giving) const {
    switch (giving) {
      case Giving::Grab: Gtk::widgetGrabFocus(second_); break;
      case Giving::GrabWithoutSelecting: Gtk::entryGrabFocusWithoutSelecting(second_); break;
      case Giving::WindowFocus: Gtk::windowSetFocus(window_, second_); break;
      case Giving::CursorEdit: Gtk::treeViewSetCursor(view_, Gtk::treePathNewFirst(), column_, true); break;
      case Giving::OtherWindow: Gtk::widgetGrabFocus(otherEntry_); break;
    }
  }

  // Gives the focus from `moment` as the window is destroyed; a refusal is
  // kept for the end, as GTK's destruction goes on.
  void destroyGivingAt(Moment moment, Giving giving, Destroyer destroyer) {
    const auto giveKept = [this, giving] {
      try {
        give(giving);
      } catch (const lb::Error& e) {
        refusal_ = e.message();
      }
    };
    switch (moment) {
      case Moment::WindowDestroy: Gtk::onWidgetDestroy(window_, giveKept); break;
      case Moment::FocusOut:
        Gtk::onWidgetFocusOutEvent(first_, [giveKept](const Lumo::Gdk::EventFocus&) {
          giveKept();
          return false;
        });
        break;
      case Moment::WindowHide: Gtk::onWidgetHide(window_, giveKept); break;
      case Moment::WindowUnmap: Gtk::onWidgetUnmap(window_, giveKept); break;
      case Moment::WindowUnrealize: Gtk::onWidgetUnrealize(window_, giveKept); break;
      case Moment::EntryUnmap: Gtk::onWidgetUnmap(first_, giveKept); break;
      case Moment::EntryUnrealize: Gtk::onWidgetUnrealize(first_, giveKept); break;
      case Moment::BoxDestroy: Gtk::onWidgetDestroy(box_, giveKept); break;
      case Moment::EntryDestroy: Gtk::onWidgetDestroy(first_, giveKept); break;
    }
    Gtk::widgetShowAll(window_);
    focusIn(GTK_WIDGET(cOf(window_)));
    Gtk::widgetGrabFocus(first_);
    while (gtk_events_pending()) gtk_main_iteration();
    if (destroyer == Destroyer::Library) Gtk::widgetDestroy(window_);
    else gtk_widget_destroy(GTK_WIDGET(cOf(window_)));
    while (gtk_events_pending()) gtk_main_iteration();
    Gtk::widgetDestroy(other_);
  }

  // "refused" where the refusal names the window going and the way round,
  // "taken" where none was made.
  std::string report() const {
    if (refusal_.empty()) return "taken";
    const bool named = refusal_.find("a window GTK is destroying") != std::string::npos &&
                       refusal_.find("give the focus before the destruction") != std::string::npos;
    return named ? "refused" : refusal_;
  }

 private:
  Gtk::Window window_;
  Gtk::Box box_;
  Gtk::Entry first_, second_;
  Gtk::ListStore store_;
  Gtk::TreeView view_;
  Gtk::TreeViewColumn column_;
  Gtk::Window other_;
  Gtk::Entry otherEntry_;
  std::string refusal_;
};

}  // namespace

TEST(FocusWhileGoing, RefusedWhereTheWindowKeepsAFreedFocus) {
  std::vector<std::string> expected;
  for (const Case& c : cases) expected.push_back(c.refused ? "refused" : "taken");
  BatchedCases::expectReports(
      cases, expected,
      [](const Case& c) {
        Windows windows;
        windows.destroyGivingAt(c.moment, c.giving, c.destroyer);
        return windows.report();
      },
      [](const Case& c) {
        return "moment " + std::to_string(static_cast<int>(c.moment)) + ", giving " +
               std::to_string(static_cast<int>(c.giving)) + (c.destroyer == Destroyer::C ? ", by C" : "");
      });
}

// After the destruction, the window takes a new child and its focus, as C
// does: its dispose has run, and nothing of it is going any more.
TEST(FocusWhileGoing, TakenOnceTheDestructionHasRun) {
  const std::vector<int> once = {0};
  BatchedCases::expectReports(once, {"taken"}, [](int) {
    const Gtk::Window window = Gtk::windowNew(Gtk::WindowTypeToplevel);
    Gtk::widgetShowAll(window);
    Gtk::widgetDestroy(window);
    const Gtk::Entry entry = Gtk::entryNew();
    Gtk::containerAdd(window, entry);
    Gtk::widgetShow(entry);
    Gtk::widgetGrabFocus(entry);
    Gtk::windowSetFocus(window, entry);
    return std::string("taken");
  }, [](int) { return std::string("a new child of a destroyed window"); });
}

namespace {

// A sheet of spin cells with an edit under way as its window is destroyed:
// the spin editor's focus-out, as GTK clears the window's focus, ends the
// edit with "edited", whose handler starts the next column's edit, whose
// editor GTK gives the focus (C: 20 invalid reads, with criticals).
class SpinSheet {
 public:
  SpinSheet()
      : window_(Gtk::windowNew(Gtk::WindowTypeToplevel)),
        store_(Gtk::listStoreNew({G_TYPE_STRING, G_TYPE_STRING, G_TYPE_STRING})), view_(Gtk::treeViewNewWithModel(store_)) {
    Gtk::listStoreInsertWithValuesv(store_, -1, {0, 1, 2},
                                    {lb::toGValue(std::string("1")), lb::toGValue(std::string("2")),
                                     lb::toGValue(std::string("3"))});
    for (int column = 0; column < columns; ++column) {
      const Gtk::CellRendererSpin cell = Gtk::cellRendererSpinNew();
      g_object_set(cOf(cell), "editable", TRUE, "adjustment", gtk_adjustment_new(0, 0, 100, 1, 10, 0), nullptr);
      Gtk::onCellRendererTextEdited(cell, [this, column](const std::string& path, const std::string&) {
        if (column + 1 < columns) startEdit(path, column + 1);
      });
      const Gtk::TreeViewColumn shown = Gtk::treeViewColumnNew();
      Gtk::treeViewColumnPackStart(shown, cell, true);
      Gtk::treeViewColumnAddAttribute(shown, cell, "text", column);
      Gtk::treeViewAppendColumn(view_, shown);
      cells_.push_back(cell);
    }
    Gtk::containerAdd(window_, view_);
  }

  std::string destroyEditing(Destroyer destroyer) {
    Gtk::widgetShowAll(window_);
    focusIn(GTK_WIDGET(cOf(window_)));
    while (gtk_events_pending()) gtk_main_iteration();
    Gtk::treeViewSetCursor(view_, Gtk::treePathNewFirst(), Gtk::treeViewGetColumn(view_, 0), true);
    while (gtk_events_pending()) gtk_main_iteration();
    if (destroyer == Destroyer::Library) Gtk::widgetDestroy(window_);
    else gtk_widget_destroy(GTK_WIDGET(cOf(window_)));
    while (gtk_events_pending()) gtk_main_iteration();
    return report_;
  }

 private:
  static constexpr int columns = 3;

  void startEdit(const std::string& path, int column) {
    try {
      Gtk::treeViewSetCursorOnCell(view_, Gtk::treePathNewFromString(path), Gtk::treeViewGetColumn(view_, column),
                                   cells_[column], true);
      report_ += "started " + std::to_string(column) + ";";
    } catch (const lb::Error& e) {
      report_ += e.message().find("a window GTK is destroying") != std::string::npos
                     ? "refused " + std::to_string(column) + ";"
                     : e.message();
    }
  }

  Gtk::Window window_;
  Gtk::ListStore store_;
  Gtk::TreeView view_;
  std::vector<Gtk::CellRenderer> cells_;
  std::string report_;
};

}  // namespace

// Through the library's destruction the next edit is refused; through C's
// the judgement cannot tell before "destroy", and takes it as C does.
TEST(FocusWhileGoing, NextEditFromASpinCellsEditedAsTheWindowGoes) {
  const std::vector<Destroyer> destroyers = {Destroyer::Library, Destroyer::C};
  BatchedCases::expectReports(
      destroyers, {"refused 1;", "started 1;"}, [](Destroyer d) { return SpinSheet().destroyEditing(d); },
      [](Destroyer d) { return std::string(d == Destroyer::C ? "by C" : "by the library"); });
}
