// Changes made through the library from the program's handlers of a
// notebook's signals, whoever emitted them: "switch-page" (connected
// before GTK's own switch, and after it), "page-added", "page-removed"
// and "page-reordered", each change made directly, from an idle inside a
// main loop the handler turns, or from an idle inside a dialog's run; the
// notebook used on as a program goes on. Each case holds what GTK did in C
// with the same program (the census of the notebook's signals, and under
// valgrind): a change C breaks on is refused at the program's call, with
// a way round that works where it was made; every other is taken.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "BatchedCases.hpp"
#include "Lumo/Gtk.hpp"
#include "Wrapped.hpp"

namespace Gtk = Lumo::Gtk;
namespace lb = Lumo::Base;

namespace {

enum class Emission {
  SetCurrent,      // notebookSetCurrentPage of the second page
  NextPage,        // notebookNextPage
  UserKey,         // the user's Control+Page Down, through the notebook's key bindings
  CurrentRemoved,  // notebookRemovePage of the current page, which switches to the next first
  FirstAdded,      // containerAdd of a first page to an empty notebook
  SwitchedAfter,   // notebookSetCurrentPage, the handler connected after GTK's switch
  Added,           // containerAdd of a page
  Appended,        // notebookAppendPage of a page
  Removed,         // notebookRemovePage of the second page
  Reordered,       // notebookReorderChild of the second page to the end
};

const char* nameOf(Emission emission) {
  static const char* const names[] = {
      "\"switch-page\" of notebookSetCurrentPage",  "\"switch-page\" of notebookNextPage",
      "\"switch-page\" of the user's Control+Page Down",
      "\"switch-page\" of the current page removed", "\"switch-page\" of a first page added",
      "\"switch-page\" connected after",           "\"page-added\" of containerAdd",
      "\"page-added\" of notebookAppendPage",       "\"page-removed\"",
      "\"page-reordered\""};
  return names[static_cast<int>(emission)];
}

enum class Change { Remove, ContainerRemove, Detach, Destroy, ReorderFirst, ReorderLast, Insert, SetCurrent };
enum class Target { Told, Current, Other, Notebook, Window, None };
enum class Way { Direct, Loop, Dialog };

struct Shape {
  Change change;
  Target target;
  const char* name;
};

// The changes each row of the table marks, in order.
const std::vector<Shape> shapes = {
    {Change::Remove, Target::Told, "notebookRemovePage of the page told"},
    {Change::Remove, Target::Current, "notebookRemovePage of the current page"},
    {Change::Remove, Target::Other, "notebookRemovePage of another page"},
    {Change::ContainerRemove, Target::Told, "containerRemove of the page told"},
    {Change::ContainerRemove, Target::Other, "containerRemove of another page"},
    {Change::Detach, Target::Told, "notebookDetachTab of the page told"},
    {Change::Detach, Target::Other, "notebookDetachTab of another page"},
    {Change::Destroy, Target::Told, "widgetDestroy of the page told"},
    {Change::Destroy, Target::Current, "widgetDestroy of the current page"},
    {Change::Destroy, Target::Other, "widgetDestroy of another page"},
    {Change::Destroy, Target::Notebook, "widgetDestroy of the notebook"},
    {Change::Destroy, Target::Window, "widgetDestroy of the window"},
    {Change::ReorderFirst, Target::Told, "notebookReorderChild of the page told to the first place"},
    {Change::ReorderLast, Target::Told, "notebookReorderChild of the page told to the end"},
    {Change::Insert, Target::None, "notebookInsertPage of a new page"},
    {Change::SetCurrent, Target::Other, "notebookSetCurrentPage of another page"},
    {Change::SetCurrent, Target::Told, "notebookSetCurrentPage of the page told"},
};

const char* nameOf(Way way) {
  static const char* const names[] = {"directly", "from an idle inside a main loop the handler turns",
                                      "from an idle inside a dialog's run"};
  return names[static_cast<int>(way)];
}

struct Case {
  Emission emission;
  Shape shape;
  Way way;
};

std::string nameOf(const Case& c) {
  return std::string(c.shape.name) + " " + nameOf(c.way) + " from " + nameOf(c.emission);
}

const char* operationOf(Change change) {
  static const char* const names[] = {"notebookRemovePage",   "containerRemove",      "notebookDetachTab",
                                      "widgetDestroy",        "notebookReorderChild", "notebookReorderChild",
                                      "notebookInsertPage",   "notebookSetCurrentPage"};
  return names[static_cast<int>(change)];
}

void settle() {
  while (gtk_events_pending()) gtk_main_iteration();
}

Gtk::Widget borrowed(GtkWidget* widget) { return lb::newObject<Gtk::Widget>(widget); }

// A shown window holding a notebook of three pages, the first current (an
// empty one for a first page added), each let go of through a weak
// pointer once GTK frees it.
class Program {
 public:
  explicit Program(const Case& c) : c_(c) {
    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    notebook_ = gtk_notebook_new();
    gtk_container_add(GTK_CONTAINER(window_), notebook_);
    watch(window_);
    watch(notebook_);
    if (c.emission != Emission::FirstAdded) {
      for (GtkWidget*& page : pages_) {
        page = newPage();
        gtk_notebook_append_page(GTK_NOTEBOOK(notebook_), page, nullptr);
      }
    }
    gtk_widget_show_all(window_);
    settle();
  }
  ~Program() {
    if (window_ != nullptr) gtk_widget_destroy(window_);
    settle();
  }

  // What the library refused ("-": nothing; "not made": no such page),
  // the notebook used on once the signal's emission has returned.
  std::string run() {
    const Gtk::Notebook notebook = lb::newObject<Gtk::Notebook>(GTK_NOTEBOOK(notebook_));
    const auto handler = [this](const Gtk::Notebook& self, const Gtk::Widget& page, std::uint32_t) {
      if (std::exchange(heard_, true)) return;
      told_ = GTK_WIDGET(cOf(page));
      const int current = gtk_notebook_get_current_page(GTK_NOTEBOOK(cOf(self)));
      current_ = current >= 0 ? gtk_notebook_get_nth_page(GTK_NOTEBOOK(cOf(self)), current) : nullptr;
      turnAndChange();
    };
    switch (c_.emission) {
      case Emission::SwitchedAfter: Gtk::afterNotebookSwitchPage(notebook, handler); break;
      case Emission::Added:
      case Emission::Appended: Gtk::onNotebookPageAdded(notebook, handler); break;
      case Emission::Removed: Gtk::onNotebookPageRemoved(notebook, handler); break;
      case Emission::Reordered: Gtk::onNotebookPageReordered(notebook, handler); break;
      default: Gtk::onNotebookSwitchPage(notebook, handler); break;
    }
    emit(notebook);
    settle();
    if (notebook_ != nullptr) {
      gtk_notebook_next_page(GTK_NOTEBOOK(notebook_));
      gtk_notebook_prev_page(GTK_NOTEBOOK(notebook_));
      settle();
    }
    return refused_;
  }

 private:
  static void watch(GtkWidget*& widget) {
    g_object_add_weak_pointer(G_OBJECT(widget), reinterpret_cast<gpointer*>(&widget));
  }
  GtkWidget* newPage() {
    GtkWidget* page = gtk_label_new("page");
    gtk_widget_show(page);
    return page;
  }

  void emit(const Gtk::Notebook& notebook) {
    switch (c_.emission) {
      case Emission::SetCurrent:
      case Emission::SwitchedAfter: Gtk::notebookSetCurrentPage(notebook, 1); break;
      case Emission::NextPage: Gtk::notebookNextPage(notebook); break;
      case Emission::UserKey: gtk_bindings_activate(G_OBJECT(notebook_), GDK_KEY_Page_Down, GDK_CONTROL_MASK); break;
      case Emission::CurrentRemoved: Gtk::notebookRemovePage(notebook, 0); break;
      case Emission::FirstAdded:
      case Emission::Added: Gtk::containerAdd(notebook, borrowed(newPage())); break;
      case Emission::Appended: Gtk::notebookAppendPage(notebook, borrowed(newPage()), std::nullopt); break;
      case Emission::Removed: Gtk::notebookRemovePage(notebook, 1); break;
      case Emission::Reordered: Gtk::notebookReorderChild(notebook, borrowed(pages_[1]), -1); break;
    }
  }

  void turnAndChange() {
    switch (c_.way) {
      case Way::Direct: change(); break;
      case Way::Loop:
        loop_ = g_main_loop_new(nullptr, FALSE);
        g_idle_add(changeFromIdle, this);
        g_main_loop_run(loop_);
        g_main_loop_unref(loop_);
        loop_ = nullptr;
        break;
      case Way::Dialog:
        dialog_ = gtk_dialog_new();
        g_idle_add(changeFromIdle, this);
        gtk_dialog_run(GTK_DIALOG(dialog_));
        gtk_widget_destroy(dialog_);
        dialog_ = nullptr;
        break;
    }
  }
  static gboolean changeFromIdle(gpointer data) {
    auto* program = static_cast<Program*>(data);
    program->change();
    if (program->loop_ != nullptr) g_main_loop_quit(program->loop_);
    if (program->dialog_ != nullptr) gtk_dialog_response(GTK_DIALOG(program->dialog_), GTK_RESPONSE_OK);
    return G_SOURCE_REMOVE;
  }

  bool isPage(GtkWidget* widget) const {
    return widget != nullptr && notebook_ != nullptr && gtk_notebook_page_num(GTK_NOTEBOOK(notebook_), widget) >= 0;
  }
  GtkWidget* target() const {
    switch (c_.shape.target) {
      case Target::Told: return told_;
      case Target::Current: return current_;
      case Target::Other:
        for (GtkWidget* page : pages_) {
          if (isPage(page) && page != told_ && page != current_) return page;
        }
        return nullptr;
      case Target::Notebook: return notebook_;
      case Target::Window: return window_;
      case Target::None: return nullptr;
    }
    return nullptr;
  }

  // The change through the library; a page it names that is none of the
  // notebook's now is not made, as the census makes none.
  void change() {
    GtkWidget* widget = target();
    const Change change = c_.shape.change;
    const bool pageTaking = change != Change::Destroy && change != Change::Insert;
    if ((pageTaking && !isPage(widget)) || (change == Change::Destroy && widget == nullptr)) {
      refused_ = "not made";
      return;
    }
    const Gtk::Notebook notebook = lb::newObject<Gtk::Notebook>(GTK_NOTEBOOK(notebook_));
    try {
      switch (change) {
        case Change::Remove: Gtk::notebookRemovePage(notebook, Gtk::notebookPageNum(notebook, borrowed(widget))); break;
        case Change::ContainerRemove: Gtk::containerRemove(notebook, borrowed(widget)); break;
        case Change::Detach: Gtk::notebookDetachTab(notebook, borrowed(widget)); break;
        case Change::Destroy: Gtk::widgetDestroy(borrowed(widget)); break;
        case Change::ReorderFirst: Gtk::notebookReorderChild(notebook, borrowed(widget), 0); break;
        case Change::ReorderLast: Gtk::notebookReorderChild(notebook, borrowed(widget), -1); break;
        case Change::Insert: Gtk::notebookInsertPage(notebook, Gtk::labelNew("new"), std::nullopt, 0); break;
        case Change::SetCurrent:
          Gtk::notebookSetCurrentPage(notebook, Gtk::notebookPageNum(notebook, borrowed(widget)));
          break;
      }
    } catch (const lb::Error& e) {
      refused_ = namesWayRound(e.what()) ? e.operation() : e.what();
    }
  }

  // A refusal names a way round that works where the call was made: an
  // idle, which inside a main loop the handler turns is added once that
  // loop's run has returned (an idle added there runs inside the handler).
  // The page the program's own insertion adds is its run's to refuse,
  // whose way round names the insertion.
  bool namesWayRound(const std::string& why) const {
    if (why.find("from an idle (g_idle_add)") == std::string::npos) return false;
    if (why.find("called while the notebook's \"") == std::string::npos) return c_.emission == Emission::Appended;
    const bool nested = why.find("once that loop's run has returned") != std::string::npos;
    return nested == (c_.way != Way::Direct);
  }

  Case c_;
  GtkWidget* window_ = nullptr;
  GtkWidget* notebook_ = nullptr;
  GtkWidget* pages_[3] = {};
  GtkWidget* told_ = nullptr;
  GtkWidget* current_ = nullptr;
  GMainLoop* loop_ = nullptr;
  GtkWidget* dialog_ = nullptr;
  bool heard_ = false;
  std::string refused_ = "-";
};

// A row of the table: for one emission, what C did with each of `shapes`,
// in order, made each way: 'B' broke (a crash, reads of freed memory), '.'
// clean, '-' not made (no such page then), ' ' not tried here.
struct Row {
  Emission emission;
  const char* broke;
};

void expectAsC(const std::vector<Row>& rows) {
  std::vector<Case> cases;
  std::vector<std::string> expected;
  for (const Row& row : rows) {
    for (std::size_t i = 0; row.broke[i] != '\0'; ++i) {
      const char mark = row.broke[i];
      if (mark == ' ') continue;
      for (const Way way : {Way::Direct, Way::Loop, Way::Dialog}) {
        cases.push_back({row.emission, shapes.at(i), way});
        expected.push_back(mark == 'B' ? operationOf(shapes[i].change) : mark == '-' ? "not made" : "-");
      }
    }
  }
  BatchedCases::expectReports(cases, expected, [](const Case& c) { return Program(c).run(); },
                              [](const Case& c) { return nameOf(c); });
}

}  // namespace

// Before its own switch, GTK looks the page it switches to up among the
// notebook's pages and reads it: that page taken out (removed, detached,
// destroyed) leaves it a NULL page, a crash, whoever emitted the signal;
// the notebook or its window destroyed is freed under it. Another page
// removed or destroyed, the current one among them (the tab being left,
// closed), a page put in, another made current, the page moved: taken.
// From a removal's switch (the current page removed) no page is current,
// and the page switched to moved to the end has GTK read freed memory: a
// break the judgement cannot tell from the clean move to the first place
// (the README's limits), not tried here.
TEST(NotebookSignals, ASwitchPageHandlersChangeIsJudgedByWhatGtksSwitchReadsNext) {
  using enum Emission;
  expectAsC({
      {SetCurrent, "B..B.B.B..BB....."},
      {NextPage, "B..B.B.B..BB....."},
      {UserKey, "B..B.B.B..BB....."},
      {CurrentRemoved, "B-.B.B.B-.BB. ..."},
      {FirstAdded, "B--B-B-B--BB...-."},
  });
}

// Connected after GTK's switch, a handler's change of pages is taken; the
// notebook or its window destroyed is still freed under what emitted the
// signal. A page added is read on by the program's insertion, which holds
// it (refused as its own run's), and not by the container's addition,
// which holds it for its emission: the notebook alone stands whatever
// added the page. A page removed or moved is read no more.
TEST(NotebookSignals, AfterTheSwitchAndFromTheOtherSignalsOnlyTheNotebookStands) {
  using enum Emission;
  expectAsC({
      {SwitchedAfter, "..........BB....."},
      {Added, "..........BB....."},
      {Appended, "B..B.B.B..BB....."},
      {Removed, "-..-.-......--..-"},
      {Reordered, "................."},
  });
}

// A builder's handler of "switch-page" is the program's code too,
// connected through the library's builderConnectSignals, however the
// description connects it: the page switched to removed there is refused,
// another tab closed taken, as from a handler connected through the
// library. Each in a child of its own (which starts GTK on a display
// connection of its own): what the library refused, the pages left and the
// current one.
TEST(NotebookSignals, ABuildersSwitchPageHandlerIsJudgedAsTheLibrarys) {
  struct Shape {
    const char* attributes;
    int removed;  // the page the handler removes as page 1 is switched to
    const char* expected;
  };
  const std::vector<Shape> shapes = {
      {"", 1, "notebookRemovePage 3 1"},
      {"swapped=\"yes\"", 1, "notebookRemovePage 3 1"},
      {"object=\"first\"", 1, "notebookRemovePage 3 1"},
      {"", 2, "- 2 1"},
      {"object=\"first\" swapped=\"yes\"", 2, "- 2 1"},
  };
  const std::vector<Census::Outcome> outcomes = Census::runEach(shapes.size(), [&](std::size_t i) {
    const Shape& shape = shapes[i];
    const std::string description =
        std::string(R"(<interface><object class="GtkNotebook" id="notebook"><signal name="switch-page" )"
                    R"(handler="onSignal" )") +
        shape.attributes +
        R"(/><child><object class="GtkLabel" id="first"><property name="visible">True</property></object></child>)"
        R"(<child><object class="GtkLabel" id="second"><property name="visible">True</property></object></child>)"
        R"(<child><object class="GtkLabel" id="third"><property name="visible">True</property></object></child>)"
        R"(</object></interface>)";
    const Gtk::Builder builder = Gtk::builderNewFromString(description, -1);
    const Gtk::Notebook notebook = lb::unsafeCastTo<Gtk::Notebook>(*Gtk::builderGetObject(builder, "notebook"));
    bool ran = false;
    std::string refused = "-";
    Gtk::builderAddCallbackSymbol(builder, "onSignal", [&] {
      if (std::exchange(ran, true)) return;
      try {
        Gtk::notebookRemovePage(notebook, shape.removed);
      } catch (const lb::Error& e) {
        refused = e.operation();
      }
    });
    int data = 0;
    Gtk::builderConnectSignals(builder, &data);
    Gtk::notebookSetCurrentPage(notebook, 1);
    auto* shown = GTK_NOTEBOOK(cOf(notebook));
    const std::string report = (ran ? refused : std::string("not run")) + " " +
                               std::to_string(gtk_notebook_get_n_pages(shown)) + " " +
                               std::to_string(gtk_notebook_get_current_page(shown));
    Gtk::widgetDestroy(notebook);
    return report;
  });
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    SCOPED_TRACE(std::string("removing page ") + std::to_string(shapes[i].removed) + " " + shapes[i].attributes);
    EXPECT_EQ(outcomes[i].finished() ? outcomes[i].report : outcomes[i].describe(), shapes[i].expected);
  }
}
