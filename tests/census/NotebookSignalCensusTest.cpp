// Which changes a program cannot make from its handlers of a notebook's
// signals, whoever emitted them: "switch-page" (connected before GTK's own
// switch, and after it), "page-added", "page-removed" and
// "page-reordered". Each handler makes one change of the notebook's pages
// or of the window that holds it, directly, from an idle inside a main
// loop it turns, or from an idle inside a dialog's run, as C does it: a
// page removed by its number, taken out of the container or detached,
// destroyed, moved, a page put in, another made current, the notebook or
// its window destroyed; given the page the signal tells, the current one
// or another. The notebook is then used on (the next page, the previous
// one, the window destroyed). What GTK frees lies on pages of its own,
// made unreadable (FreedPages.hpp), so that GTK reading it faults. A
// change that crashes or hangs GTK from a signal is a site: the operation
// and the signal.
//
// A page added by the program's insertions (gtk_notebook_append_page and
// its kin) is read on by the insertion, a run of the program's judged by
// the census of handlers: "page-added" is emitted here by the container's
// "add", which holds the page for its emission, so that what is found is
// what GTK reads of the notebook whatever added the page.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "Batches.hpp"
#include "CensusCheck.hpp"
#include "ForkedRuns.hpp"
#include "FreedPages.hpp"

namespace {

using namespace Census;

// A signal, with what emits it.
enum class Emission {
  SetCurrent, NextPage, UserKey, CurrentRemoved, FirstAdded, SwitchedAfter, Added, Removed, Reordered
};

struct EmissionShape {
  const char* signal;
  const char* how;
  bool after;  // the handler connected after GTK's own
};

EmissionShape shapeOf(Emission emission) {
  switch (emission) {
    case Emission::SetCurrent: return {"switch-page", "gtk_notebook_set_current_page of the second page", false};
    case Emission::NextPage: return {"switch-page", "gtk_notebook_next_page", false};
    case Emission::UserKey: return {"switch-page", "the user's Control+Page Down", false};
    case Emission::CurrentRemoved: return {"switch-page", "the current page removed", false};
    case Emission::FirstAdded: return {"switch-page", "a first page added to an empty notebook", false};
    case Emission::SwitchedAfter: return {"switch-page", "gtk_notebook_set_current_page, connected after", true};
    case Emission::Added: return {"page-added", "gtk_container_add of a page", false};
    case Emission::Removed: return {"page-removed", "gtk_notebook_remove_page of the second page", false};
    case Emission::Reordered: return {"page-reordered", "gtk_notebook_reorder_child of the second page", false};
  }
  return {"", "", false};
}

enum class Change { Remove, ContainerRemove, Detach, Destroy, ReorderFirst, ReorderLast, Insert, SetCurrent };
enum class Target { Told, Current, Other, Notebook, Window, None };
enum class Way { Direct, Loop, Dialog };

const char* identifierOf(Change change) {
  static const char* const names[] = {"gtk_notebook_remove_page",    "gtk_container_remove",
                                      "gtk_notebook_detach_tab",     "gtk_widget_destroy",
                                      "gtk_notebook_reorder_child",  "gtk_notebook_reorder_child",
                                      "gtk_notebook_insert_page",    "gtk_notebook_set_current_page"};
  return names[static_cast<int>(change)];
}

const char* nameOf(Target target) {
  static const char* const names[] = {"the page told", "the current page", "another page",
                                      "the notebook", "the window", "a new page"};
  return names[static_cast<int>(target)];
}

const char* nameOf(Way way) {
  static const char* const names[] = {"directly", "from an idle inside a main loop it turns",
                                      "from an idle inside a dialog's run"};
  return names[static_cast<int>(way)];
}

struct Attempt {
  Emission emission;
  Change change;
  Target target;
  Way way;

  std::string describe() const {
    const EmissionShape shape = shapeOf(emission);
    return std::string(identifierOf(change)) + (change == Change::ReorderLast ? " (to the end)" : "") + " of " +
           nameOf(target) + " " + nameOf(way) + " from \"" + shape.signal + "\" (" + shape.how + ")";
  }
};

// What one child holds: its window, notebook and pages, each let go of
// through a weak pointer once GTK frees it.
struct World {
  GtkWidget* window = nullptr;
  GtkWidget* notebook = nullptr;
  GtkWidget* pages[4] = {};
  const Attempt* attempt = nullptr;
  GtkWidget* told = nullptr;
  GtkWidget* current = nullptr;  // as the handler began
  bool heard = false;
  bool made = false;
  GMainLoop* loop = nullptr;
  GtkWidget* dialog = nullptr;
};
World world;

void settle() {
  while (gtk_events_pending()) gtk_main_iteration();
}

void watch(GtkWidget*& widget) { g_object_add_weak_pointer(G_OBJECT(widget), reinterpret_cast<gpointer*>(&widget)); }

GtkWidget* newPage(const char* text) {
  GtkWidget* page = gtk_label_new(text);
  gtk_widget_show(page);
  return page;
}

bool isPage(GtkWidget* widget) {
  return widget != nullptr && world.notebook != nullptr &&
         gtk_notebook_page_num(GTK_NOTEBOOK(world.notebook), widget) >= 0;
}

GtkWidget* targetWidget(Target target) {
  switch (target) {
    case Target::Told: return world.told;
    case Target::Current: return world.current;
    case Target::Other:
      for (GtkWidget* page : world.pages) {
        if (isPage(page) && page != world.told && page != world.current) return page;
      }
      return nullptr;
    case Target::Notebook: return world.notebook;
    case Target::Window: return world.window;
    case Target::None: return nullptr;
  }
  return nullptr;
}

// The change as C makes it; a page it names that is none of the
// notebook's now is not made (GTK's own checks turn it away, in any run).
void makeChange() {
  const Attempt& a = *world.attempt;
  GtkWidget* widget = targetWidget(a.target);
  auto* notebook = GTK_NOTEBOOK(world.notebook);
  const bool pageTaking = a.change != Change::Destroy && a.change != Change::Insert;
  if ((pageTaking && !isPage(widget)) || (a.change == Change::Destroy && widget == nullptr)) return;
  world.made = true;
  note("made");
  switch (a.change) {
    case Change::Remove: gtk_notebook_remove_page(notebook, gtk_notebook_page_num(notebook, widget)); break;
    case Change::ContainerRemove: gtk_container_remove(GTK_CONTAINER(notebook), widget); break;
    case Change::Detach: gtk_notebook_detach_tab(notebook, widget); break;
    case Change::Destroy: gtk_widget_destroy(widget); break;
    case Change::ReorderFirst: gtk_notebook_reorder_child(notebook, widget, 0); break;
    case Change::ReorderLast: gtk_notebook_reorder_child(notebook, widget, -1); break;
    case Change::Insert: gtk_notebook_insert_page(notebook, newPage("new"), nullptr, 0); break;
    case Change::SetCurrent: gtk_notebook_set_current_page(notebook, gtk_notebook_page_num(notebook, widget)); break;
  }
}

gboolean changeFromIdle(gpointer) {
  makeChange();
  if (world.loop != nullptr) g_main_loop_quit(world.loop);
  if (world.dialog != nullptr) gtk_dialog_response(GTK_DIALOG(world.dialog), GTK_RESPONSE_OK);
  return G_SOURCE_REMOVE;
}

void heard(GtkNotebook* notebook, GtkWidget* page, guint, gpointer) {
  if (world.heard) return;
  world.heard = true;
  world.told = page;
  const int current = gtk_notebook_get_current_page(notebook);
  world.current = current >= 0 ? gtk_notebook_get_nth_page(notebook, current) : nullptr;
  switch (world.attempt->way) {
    case Way::Direct: makeChange(); break;
    case Way::Loop:
      world.loop = g_main_loop_new(nullptr, FALSE);
      g_idle_add(changeFromIdle, nullptr);
      g_main_loop_run(world.loop);
      g_main_loop_unref(world.loop);
      world.loop = nullptr;
      break;
    case Way::Dialog:
      world.dialog = gtk_dialog_new();
      g_idle_add(changeFromIdle, nullptr);
      gtk_dialog_run(GTK_DIALOG(world.dialog));
      gtk_widget_destroy(world.dialog);
      world.dialog = nullptr;
      break;
  }
}

// A shown window holding a notebook of three pages, the first current (an
// empty one for a first page added).
void makeWorld(const Attempt* attempt) {
  world = World{};
  world.attempt = attempt;
  world.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  world.notebook = gtk_notebook_new();
  gtk_container_add(GTK_CONTAINER(world.window), world.notebook);
  watch(world.window);
  watch(world.notebook);
  if (attempt == nullptr || attempt->emission != Emission::FirstAdded) {
    for (int i = 0; i < 3; ++i) {
      world.pages[i] = newPage("page");
      watch(world.pages[i]);
      gtk_notebook_append_page(GTK_NOTEBOOK(world.notebook), world.pages[i], nullptr);
    }
  }
  gtk_widget_show_all(world.window);
  settle();
}

void emit(Emission emission) {
  auto* notebook = GTK_NOTEBOOK(world.notebook);
  switch (emission) {
    case Emission::SetCurrent:
    case Emission::SwitchedAfter: gtk_notebook_set_current_page(notebook, 1); break;
    case Emission::NextPage: gtk_notebook_next_page(notebook); break;
    case Emission::UserKey: gtk_bindings_activate(G_OBJECT(notebook), GDK_KEY_Page_Down, GDK_CONTROL_MASK); break;
    case Emission::CurrentRemoved: gtk_notebook_remove_page(notebook, 0); break;
    case Emission::FirstAdded:
    case Emission::Added:
      world.pages[3] = newPage("added");
      watch(world.pages[3]);
      gtk_container_add(GTK_CONTAINER(notebook), world.pages[3]);
      break;
    case Emission::Removed: gtk_notebook_remove_page(notebook, 1); break;
    case Emission::Reordered: gtk_notebook_reorder_child(notebook, world.pages[1], 2); break;
  }
}

void attempt(const Attempt& a) {
  // A first world loads what GTK loads once (its theme, the classes, the
  // styles), which would take the pages of many thousands of blocks.
  makeWorld(nullptr);
  emit(a.emission);
  gtk_widget_destroy(world.window);
  settle();
  armFreedPages();
  makeWorld(&a);
  armCriticals();
  const EmissionShape shape = shapeOf(a.emission);
  if (shape.after) {
    g_signal_connect_after(world.notebook, shape.signal, G_CALLBACK(heard), nullptr);
  } else {
    g_signal_connect(world.notebook, shape.signal, G_CALLBACK(heard), nullptr);
  }
  emit(a.emission);
  settle();
  // Used on, as a program goes on.
  if (world.notebook != nullptr) {
    gtk_notebook_next_page(GTK_NOTEBOOK(world.notebook));
    gtk_notebook_prev_page(GTK_NOTEBOOK(world.notebook));
    settle();
  }
  if (world.window != nullptr) gtk_widget_destroy(world.window);
  settle();
  disarmCriticals();
  disarmFreedPages();
}

std::vector<Attempt> attempts() {
  const std::vector<std::pair<Change, Target>> changes = {
      {Change::Remove, Target::Told},          {Change::Remove, Target::Current},
      {Change::Remove, Target::Other},         {Change::ContainerRemove, Target::Told},
      {Change::ContainerRemove, Target::Other}, {Change::Detach, Target::Told},
      {Change::Detach, Target::Other},         {Change::Destroy, Target::Told},
      {Change::Destroy, Target::Current},      {Change::Destroy, Target::Other},
      {Change::Destroy, Target::Notebook},     {Change::Destroy, Target::Window},
      {Change::ReorderFirst, Target::Told},    {Change::ReorderLast, Target::Told},
      {Change::Insert, Target::None},          {Change::SetCurrent, Target::Other},
      {Change::SetCurrent, Target::Told},
  };
  std::vector<Attempt> all;
  for (const Emission emission : {Emission::SetCurrent, Emission::NextPage, Emission::UserKey, Emission::CurrentRemoved,
                                  Emission::FirstAdded, Emission::SwitchedAfter, Emission::Added, Emission::Removed,
                                  Emission::Reordered}) {
    for (const auto& [change, target] : changes) {
      for (const Way way : {Way::Direct, Way::Loop, Way::Dialog}) all.push_back({emission, change, target, way});
    }
  }
  return all;
}

// Starting GTK costs more than most attempts: a child makes several.
constexpr std::size_t attemptsPerChild = 8;

TEST(Census, PageSignalGuardsEveryChangeGtkBreaksOnFromANotebooksSignals) {
  ASSERT_NE(std::getenv("G_SLICE"), nullptr) << "the census runs with GLib's slices from malloc";
  const std::vector<Attempt> all = attempts();
  const std::vector<Outcome> outcomes = runEachBatched(all.size(), attemptsPerChild, [&](std::size_t i) {
    attempt(all[i]);
    return std::string("returned");
  });
  Findings findings;
  findings.rule = "page-signal re-entry";
  std::map<Site, std::string> broke, warnedOnly;
  const Site leftUnguarded{"gtk_notebook_reorder_child", "switch-page"};
  std::vector<std::string> leftBroke;
  std::size_t made = 0;
  for (std::size_t i = 0; i < all.size(); ++i) {
    const Attempt& a = all[i];
    const Outcome& o = outcomes[i];
    const bool wasMade = std::find(o.notes.begin(), o.notes.end(), "made") != o.notes.end();
    // A change not made (no such page then) asks nothing; one that crashed
    // before it noted so was made.
    if (o.finished() && !wasMade) continue;
    ++made;
    const Site site{identifierOf(a.change), shapeOf(a.emission).signal};
    findings.covered.insert(site);
    if (!o.misbehaved()) continue;
    // A removal of the current page switches to the next one before it
    // takes the page out: the page switched to moved to the end from
    // there has GTK read freed memory (2 invalid reads under valgrind),
    // moved to the first place it does not. Which places break is not
    // told apart from the removed page's place, which GTK alone holds: the
    // judgement takes the move as C does (the README's limits), and the
    // census holds the breaks as left unguarded.
    if (site == leftUnguarded && a.emission == Emission::CurrentRemoved) {
      leftBroke.push_back(a.describe());
      continue;
    }
    findings.troubled.insert(site);
    // A critical alone is GTK's warning of a layout made while the page
    // goes in (a main loop turned inside "page-added" may lay the notebook
    // out then, or not): printed, not a break.
    if (o.finished()) {
      warnedOnly[{a.describe(), ""}] = o.describe();
      continue;
    }
    std::string& found = findings.misbehaving[site];
    found += (found.empty() ? "" : "; ") + a.describe() + ": " + o.describe();
    broke[{a.describe(), ""}] = o.describe();
  }
  std::cout << "page-signal re-entry: " << all.size() << " attempts, " << made << " changes made, "
            << findings.misbehaving.size() << " sites found\n";
  printSites("changes GTK broke on", broke);
  printSites("changes GTK warned on but went on", warnedOnly);
  // Those found as C shows them under valgrind: the page switched to taken
  // out or destroyed before GTK's own switch, the notebook or its window
  // destroyed from either signal.
  EXPECT_EQ(findings.misbehaving.size(), 5u);
  EXPECT_EQ(leftBroke.size(), 3u) << "the move to the end inside a removal's switch, each way";
  expectAgreement(findings);
}

}  // namespace
