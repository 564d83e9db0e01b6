// The rows of plain-calls whose cost is the judgement of a change from a
// store's "row-inserted" handler as the program around the store grows or
// changes elsewhere (ListenerCalls.hpp). Each fixture is made in C, in
// both forms; the judged calls (the append, the handler's own changes, a
// filter made between appends) are the binding's in its form and GTK's in
// C's.
#include "ListenerCalls.hpp"

#include <gtk/gtk.h>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#endif

#include <charconv>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Lumo/Base/GValue.hpp"
#include "Lumo/Gtk.hpp"

namespace {

namespace Gtk = Lumo::Gtk;
using Lumo::Base::toGValue;

constexpr const char* lineText = "A line of the log, of some forty bytes ..";

void settle() {
  while (gtk_events_pending()) gtk_main_iteration();
}

GtkWidget* textView(GtkTreeModel* model, int column) {
  GtkWidget* view = gtk_tree_view_new_with_model(model);
  gtk_tree_view_insert_column_with_attributes(GTK_TREE_VIEW(view), -1, "", gtk_cell_renderer_text_new(), "text",
                                              column, nullptr);
  return view;
}

// A store of lines whose "row-inserted" handler, connected before its views,
// writes the new row's text (in C, or through the binding).
struct Lines {
  explicit Lines(bool c) : c(c) {}
  Lines(const Lines&) = delete;
  Lines& operator=(const Lines&) = delete;

  GtkTreeModel* raw() const { return GTK_TREE_MODEL(store.managedPtr().peek()); }
  void writeNewRowFirst() {
    if (c) {
      g_signal_connect(raw(), "row-inserted", G_CALLBACK(+[](GtkTreeModel* model, GtkTreePath*, GtkTreeIter* row,
                                                               gpointer) {
                         gtk_list_store_set(GTK_LIST_STORE(model), row, 1, lineText, -1);
                       }),
                       nullptr);
    } else {
      Gtk::onTreeModelRowInserted(store, [this](const Gtk::TreePath&, const Gtk::TreeIter& row) {
        Gtk::listStoreSetValue(store, row, 1, written);
      });
    }
  }
  void append(int number) {
    if (c) {
      gtk_list_store_insert_with_values(GTK_LIST_STORE(raw()), nullptr, -1, 0, number, 1, lineText, -1);
    } else {
      Gtk::listStoreInsertWithValuesv(store, -1, {0, 1}, {toGValue(number), toGValue(text)});
    }
  }
  // Keeps the last `kept` lines, the oldest removed as C removes it.
  void keepLast(int kept) {
    GtkTreeIter oldest;
    if (gtk_tree_model_iter_n_children(raw(), nullptr) > kept && gtk_tree_model_get_iter_first(raw(), &oldest)) {
      gtk_list_store_remove(GTK_LIST_STORE(raw()), &oldest);
    }
  }

  const bool c;
  const Gtk::ListStore store = Gtk::listStoreNew({G_TYPE_INT, G_TYPE_STRING});
  const Lumo::Base::GValue written = toGValue(std::string(lineText));
  const std::string text = lineText;
};

// A window of `labels` labels and the log shown sorted and filtered, its
// handler connected first; `between` runs between two appends.
template <class Between>
void shownLog(bool c, int labels, long calls, Between between) {
  Lines log(c);
  log.writeNewRowFirst();
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_container_add(GTK_CONTAINER(window), box);
  for (int i = 0; i < labels; ++i) gtk_box_pack_start(GTK_BOX(box), gtk_label_new("a label"), FALSE, FALSE, 0);
  for (GtkTreeModel* model : {gtk_tree_model_sort_new_with_model(log.raw()), gtk_tree_model_filter_new(log.raw(), nullptr)}) {
    GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_container_add(GTK_CONTAINER(scrolled), textView(model, 1));
    g_object_unref(model);
    gtk_box_pack_start(GTK_BOX(box), scrolled, TRUE, TRUE, 0);
  }
  gtk_widget_show_all(window);
  settle();
  // The first judgement, whose search every later one keeps, is made in
  // every run: counted in none.
  log.append(-1);
  between(box);
  for (long i = 0; i < calls; ++i) {
    log.append(static_cast<int>(i));
    log.keepLast(100);
    between(box);
  }
  gtk_widget_destroy(window);
}

// A notification label packed at the end of `box`, the last one let go of.
void notify(GtkWidget* box, GtkWidget*& shown) {
  if (shown != nullptr) gtk_widget_destroy(shown);
  shown = gtk_label_new("A notification");
  gtk_box_pack_end(GTK_BOX(box), shown, FALSE, FALSE, 0);
  gtk_widget_show(shown);
}

void packedBetween(bool c, int labels, long calls) {
  GtkWidget* shown = nullptr;
  shownLog(c, labels, calls, [&](GtkWidget* box) { notify(box, shown); });
}

// A log shown by `views` tree views of one window, its handler connected
// first: each view is a listener the judgement of an append finds.
void viewsOfOneStore(bool c, int views, long calls) {
  Lines log(c);
  log.writeNewRowFirst();
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_container_add(GTK_CONTAINER(window), box);
  for (int i = 0; i < views; ++i) gtk_box_pack_start(GTK_BOX(box), textView(log.raw(), 1), TRUE, TRUE, 0);
  gtk_widget_show_all(window);
  settle();
  log.append(-1);
  for (long i = 0; i < calls; ++i) {
    log.append(static_cast<int>(i));
    log.keepLast(100);
  }
  gtk_widget_destroy(window);
}

// A search page: a store of results shown through a new filter at each key.
void filterMadeBetween(bool c, int labels, long calls) {
  const Gtk::ListStore results = Gtk::listStoreNew({G_TYPE_STRING});
  auto* raw = GTK_TREE_MODEL(results.managedPtr().peek());
  for (int i = 0; i < 20; ++i) gtk_list_store_insert_with_values(GTK_LIST_STORE(raw), nullptr, -1, 0, lineText, -1);
  const Gtk::TreeView page = Gtk::treeViewNew();
  auto* view = GTK_TREE_VIEW(page.managedPtr().peek());
  shownLog(c, labels, calls, [&](GtkWidget* box) {
    if (gtk_widget_get_parent(GTK_WIDGET(view)) == nullptr) gtk_box_pack_start(GTK_BOX(box), GTK_WIDGET(view), 0, 0, 0);
    if (c) {
      GtkTreeModel* filter = gtk_tree_model_filter_new(raw, nullptr);
      gtk_tree_view_set_model(view, filter);
      g_object_unref(filter);
    } else {
      Gtk::treeViewSetModel(page, Gtk::treeModelFilterNew(results, std::nullopt));
    }
  });
}

// `stores` stores of lines, each shown by a tree view on a page of a stack,
// its handler connected first.
struct Pages {
  Pages(bool c, int stores) {
    gtk_container_add(GTK_CONTAINER(window), stack);
    for (int i = 0; i < stores; ++i) add(c);
    gtk_widget_show_all(window);
    settle();
  }
  ~Pages() { gtk_widget_destroy(window); }
  Pages(const Pages&) = delete;
  Pages& operator=(const Pages&) = delete;

  Lines& add(bool c) {
    Lines& added = open(c);
    added.writeNewRowFirst();
    show(added);
    return added;
  }
  // A store made, its handlers yet to connect before its view.
  Lines& open(bool c) {
    lines.push_back(std::make_unique<Lines>(c));
    return *lines.back();
  }
  void show(Lines& added) {
    GtkWidget* view = textView(added.raw(), 1);
    pages.push_back(view);
    gtk_stack_add_named(GTK_STACK(stack), view, std::to_string(pages.size()).c_str());
  }
  void dropLast() {
    gtk_widget_destroy(pages.back());
    pages.pop_back();
    lines.pop_back();
  }

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWidget* stack = gtk_stack_new();
  std::vector<std::unique_ptr<Lines>> lines;
  std::vector<GtkWidget*> pages;
};

// A conversation opened beside `stores` others: its store and view made,
// one line appended (its first judged change), and let go of.
void firstJudged(bool c, int stores, long calls) {
  Pages pages(c, stores);
  // The program's first judgement, whose one walk of the windows no later
  // store's pays, is made in every run: counted in none.
  pages.add(c).append(-1);
  pages.dropLast();
  for (long i = 0; i < calls; ++i) {
    pages.add(c).append(static_cast<int>(i));
    pages.dropLast();
  }
}

// The stores written in turn, one line each.
void inTurn(bool c, int stores, long calls) {
  Pages pages(c, stores);
  for (auto& lines : pages.lines) lines->append(-1);
  for (long i = 0; i < calls; ++i) {
    Lines& lines = *pages.lines[static_cast<std::size_t>(i % stores)];
    lines.append(static_cast<int>(i));
    lines.keepLast(100);
  }
}

// A log whose handler, connected first, trims the oldest line, before a
// filter the binding made, walked once, matching none of the lines and shown
// by no view, with `menus` menus made and never shown.
void unownedFilter(bool c, int menus, long calls) {
  Lines log(c);
  GtkTreeModel* raw = log.raw();
  for (int i = 0; i < 50; ++i) log.append(i);
  if (c) {
    g_signal_connect(raw, "row-inserted", G_CALLBACK(+[](GtkTreeModel* model, GtkTreePath*, GtkTreeIter*, gpointer) {
                       GtkTreeIter oldest;
                       if (gtk_tree_model_get_iter_first(model, &oldest)) gtk_list_store_remove(GTK_LIST_STORE(model), &oldest);
                     }),
                     nullptr);
  } else {
    Gtk::onTreeModelRowInserted(log.store, [&log](const Gtk::TreePath&, const Gtk::TreeIter&) {
      if (auto [some, oldest] = Gtk::treeModelGetIterFirst(log.store); some) Gtk::listStoreRemove(log.store, oldest);
    });
  }
  const Gtk::TreeModel filter = Gtk::treeModelFilterNew(log.store, std::nullopt);
  // A page of the lines a search matches, none yet: it shows none of the
  // new lines, so that trimming the oldest before it hears of one is clean.
  gtk_tree_model_filter_set_visible_func(GTK_TREE_MODEL_FILTER(filter.managedPtr().peek()),
                                         +[](GtkTreeModel*, GtkTreeIter*, gpointer) { return FALSE; }, nullptr,
                                         nullptr);
  gtk_tree_model_foreach(GTK_TREE_MODEL(filter.managedPtr().peek()),
                         +[](GtkTreeModel*, GtkTreePath*, GtkTreeIter*, gpointer) { return FALSE; }, nullptr);
  std::vector<GtkWidget*> made;
  for (int i = 0; i < menus; ++i) made.push_back(GTK_WIDGET(g_object_ref_sink(gtk_menu_new())));
  log.append(-1);
  for (long i = 0; i < calls; ++i) log.append(static_cast<int>(i));
  for (GtkWidget* menu : made) {
    gtk_widget_destroy(menu);
    g_object_unref(menu);
  }
}

// Counts the appends of a row alone: the fixture, its first judgement and
// what runs between two appends are made with callgrind's counting off,
// which runs as they do, and cost what the row does not measure (their
// drawing and the timing of the main loop vary from run to run).
class AppendsCounted {
 public:
  AppendsCounted() { CALLGRIND_TOGGLE_COLLECT; }
  template <class Append>
  void count(Append append) {
    CALLGRIND_TOGGLE_COLLECT;
    append();
    CALLGRIND_TOGGLE_COLLECT;
  }
};

// Appends to `lines` counted, `calls` times, each after `between` runs,
// keeping the last 100 lines: what runs between is not counted.
template <class Between>
void appendsBetween(AppendsCounted& counted, Lines& lines, long calls, const Between& between) {
  lines.append(-1);
  between();
  for (long i = 0; i < calls; ++i) {
    counted.count([&] {
      lines.append(static_cast<int>(i));
      lines.keepLast(100);
    });
    between();
  }
}

// A conversation's first judged append (as firstJudged) alone counted: each conversation's store,
// its handler and its view are made and put in the window, and let go of
// after the append, with callgrind's counting off. Making and destroying a
// tree view costs GTK about a million instructions, which vary between runs
// by tens of thousands with the heap's layout (GLib's tables of properties
// and of handlers are keyed by addresses), the same in C: in the row above
// they drown what the judgement costs.
void firstAppend(bool c, int stores, long calls) {
  AppendsCounted counted;
  Pages pages(c, stores);
  pages.add(c).append(-1);
  pages.dropLast();
  for (long i = 0; i < calls; ++i) {
    Lines& opened = pages.add(c);
    counted.count([&] { opened.append(static_cast<int>(i)); });
    pages.dropLast();
  }
}

// A conversation written beside `stores` others, each shown on a page of a
// stack: between two of its lines its own page is made, shown and
// destroyed, as a page made on switching to it.
void pageBetween(bool c, int stores, long calls) {
  AppendsCounted counted;
  Pages pages(c, stores);
  Lines& lines = pages.open(c);
  lines.writeNewRowFirst();
  const auto switchTo = [&] {
    pages.show(lines);
    gtk_widget_show(pages.pages.back());
    gtk_widget_destroy(pages.pages.back());
    pages.pages.pop_back();
  };
  appendsBetween(counted, lines, calls, switchTo);
}

// A log shown by a view, in a program of `stores` other stores each shown
// by a view, where `handlers` handlers are connected to an object of the
// program's own and disconnected between two appends.
void handlersBetween(bool c, int stores, int handlers, long calls) {
  AppendsCounted counted;
  Pages pages(c, stores);
  Lines& lines = pages.add(c);
  settle();
  ::GObject* own = static_cast<::GObject*>(g_object_new(G_TYPE_OBJECT, nullptr));
  std::vector<gulong> ids(static_cast<std::size_t>(handlers));
  const auto connectAndDisconnect = [&] {
    for (gulong& id : ids) id = g_signal_connect(own, "notify", G_CALLBACK(+[] {}), nullptr);
    for (const gulong id : ids) g_signal_handler_disconnect(own, id);
  };
  appendsBetween(counted, lines, calls, connectAndDisconnect);
  g_object_unref(own);
}

// A log shown by a view, `handlers` handlers connected in C to another
// object of the program's and kept before the appends: ids issued
// elsewhere, which the judgement's reading of GLib's count passes over.
void idsIssued(bool c, int handlers, long calls) {
  AppendsCounted counted;
  Pages pages(c, 0);
  Lines& lines = pages.add(c);
  settle();
  ::GObject* other = static_cast<::GObject*>(g_object_new(G_TYPE_OBJECT, nullptr));
  for (int i = 0; i < handlers; ++i) g_signal_connect(other, "notify", G_CALLBACK(+[] {}), nullptr);
  appendsBetween(counted, lines, calls, [] {});
  g_object_unref(other);
}

// A log shown by a view beside `stores` other stores each shown by a view,
// where a tab opens between two appends: a handler of the log's
// "row-inserted" connected through the binding (in both forms: the
// program's own, never a listener) and kept while the tab is open, `tabs`
// tabs open at once, the oldest closed as one opens.
void tabsBetween(bool c, int stores, int tabs, long calls) {
  AppendsCounted counted;
  Pages pages(c, stores);
  Lines& lines = pages.add(c);
  settle();
  int heard = 0;
  std::vector<gulong> open;
  const auto openTab = [&] {
    open.push_back(Gtk::onTreeModelRowInserted(lines.store, [&heard](const Gtk::TreePath&, const Gtk::TreeIter&) { ++heard; }));
    if (open.size() > static_cast<std::size_t>(tabs)) {
      g_signal_handler_disconnect(lines.raw(), open.front());
      open.erase(open.begin());
    }
  };
  for (int i = 0; i < tabs; ++i) openTab();
  appendsBetween(counted, lines, calls, openTab);
}

// A log shown by a view, where `views` tree views of it are made in C,
// shown in the window and destroyed between two appends.
void viewsComeAndGo(bool c, int views, long calls) {
  AppendsCounted counted;
  Pages pages(c, 0);
  Lines& lines = pages.add(c);
  settle();
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_stack_add_named(GTK_STACK(pages.stack), box, "views");
  gtk_widget_show(box);
  const auto comeAndGo = [&] {
    std::vector<GtkWidget*> made;
    for (int i = 0; i < views; ++i) {
      made.push_back(textView(lines.raw(), 1));
      gtk_box_pack_start(GTK_BOX(box), made.back(), FALSE, FALSE, 0);
      gtk_widget_show(made.back());
    }
    for (GtkWidget* view : made) gtk_widget_destroy(view);
  };
  appendsBetween(counted, lines, calls, comeAndGo);
}

// A log shown by a view, where `filters` filters of it are made through the
// binding and dropped between two appends.
void filtersComeAndGo(bool c, int filters, long calls) {
  AppendsCounted counted;
  Pages pages(c, 0);
  Lines& lines = pages.add(c);
  settle();
  const auto comeAndGo = [&] {
    std::vector<Gtk::TreeModel> made;
    for (int i = 0; i < filters; ++i) made.push_back(Gtk::treeModelFilterNew(lines.store, std::nullopt));
  };
  appendsBetween(counted, lines, calls, comeAndGo);
}

// A C part's tree view of a log the binding has judged, which `views` tree
// views of one window show: one more made, put in the window, shown and
// destroyed in C is a call (the appends are not counted). The window is
// never shown: its drawing, whose count varies from run to run with the
// times GTK's styles read, is no part of the row.
void cViewLife(bool c, int views, long calls) {
  Lines log(c);
  log.writeNewRowFirst();
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_container_add(GTK_CONTAINER(window), box);
  for (int i = 0; i < views; ++i) {
    GtkWidget* view = textView(log.raw(), 1);
    gtk_box_pack_start(GTK_BOX(box), view, FALSE, FALSE, 0);
    gtk_widget_show(view);
  }
  log.append(-1);
  for (long i = 0; i < calls; ++i) {
    GtkWidget* view = textView(log.raw(), 1);
    gtk_box_pack_start(GTK_BOX(box), view, FALSE, FALSE, 0);
    gtk_widget_show(view);
    gtk_widget_destroy(view);
  }
  gtk_widget_destroy(window);
}

// A chat client of 50 conversations, each a store shown on a page of a
// stack, beside a sidebar of their unread counts: each conversation's
// handler connected first stamps the new message and counts it unread in
// the sidebar, one connected after keeps its last 100 messages; each
// message shows a notification label, and the main loop then runs.
void chat(bool c, long calls) {
  constexpr int conversations = 50;
  Pages pages(c, 0);
  const Gtk::ListStore sidebar = Gtk::listStoreNew({G_TYPE_INT});
  auto* rawSidebar = GTK_LIST_STORE(sidebar.managedPtr().peek());
  std::vector<GtkTreeIter> unread(conversations);
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
  g_object_ref(pages.stack);
  gtk_container_remove(GTK_CONTAINER(pages.window), pages.stack);
  gtk_container_add(GTK_CONTAINER(pages.window), box);
  gtk_box_pack_start(GTK_BOX(box), textView(GTK_TREE_MODEL(rawSidebar), 0), FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(box), pages.stack, TRUE, TRUE, 0);
  g_object_unref(pages.stack);
  struct Count {
    GtkListStore* sidebar;
    GtkTreeIter* row;
  };
  std::vector<Count> counts(conversations);
  for (int i = 0; i < conversations; ++i) {
    gtk_list_store_insert_with_values(rawSidebar, &unread[i], -1, 0, 0, -1);
    counts[i] = {rawSidebar, &unread[i]};
    Lines& lines = pages.open(c);
    if (c) {
      g_signal_connect(lines.raw(), "row-inserted", G_CALLBACK(+[](GtkTreeModel* model, GtkTreePath*, GtkTreeIter* row,
                                                                   gpointer data) {
                         gtk_list_store_set(GTK_LIST_STORE(model), row, 1, lineText, -1);
                         auto* count = static_cast<Count*>(data);
                         int n = 0;
                         gtk_tree_model_get(GTK_TREE_MODEL(count->sidebar), count->row, 0, &n, -1);
                         gtk_list_store_set(count->sidebar, count->row, 0, n + 1, -1);
                       }),
                       &counts[i]);
      g_signal_connect_after(lines.raw(), "row-inserted", G_CALLBACK(+[](GtkTreeModel* model, GtkTreePath*, GtkTreeIter*, gpointer) {
                               GtkTreeIter oldest;
                               if (gtk_tree_model_iter_n_children(model, nullptr) > 100 &&
                                   gtk_tree_model_get_iter_first(model, &oldest)) {
                                 gtk_list_store_remove(GTK_LIST_STORE(model), &oldest);
                               }
                             }),
                             nullptr);
    } else {
      const Gtk::TreeIter row = Lumo::Base::newBoxed<Gtk::TreeIter>(&unread[i]);
      Gtk::onTreeModelRowInserted(lines.store, [&sidebar, &lines, row](const Gtk::TreePath&, const Gtk::TreeIter& added) {
        Gtk::listStoreSetValue(lines.store, added, 1, lines.written);
        const int count = Lumo::Base::fromGValue<int>(Gtk::treeModelGetValue(sidebar, row, 0));
        Gtk::listStoreSetValue(sidebar, row, 0, toGValue(count + 1));
      });
      Gtk::afterTreeModelRowInserted(lines.store, [&lines](const Gtk::TreePath&, const Gtk::TreeIter&) {
        if (Gtk::treeModelIterNChildren(lines.store, std::nullopt) <= 100) return;
        if (auto [some, oldest] = Gtk::treeModelGetIterFirst(lines.store); some) Gtk::listStoreRemove(lines.store, oldest);
      });
    }
    pages.show(lines);
  }
  gtk_widget_show_all(pages.window);
  settle();
  GtkWidget* shown = nullptr;
  for (auto& lines : pages.lines) lines->append(-1);
  for (long i = 0; i < calls; ++i) {
    // A message comes to the conversations in a shifting order.
    const auto at = static_cast<std::size_t>((i * 7) % conversations);
    pages.lines[at]->append(static_cast<int>(i));
    notify(box, shown);
    // Each message comes in an iteration of the main loop, which shows it.
    settle();
  }
}

// Whether a handler's stamp is being written: its own "row-changed" runs
// the handler again.
bool stamping = false;

// The handler's stamp of `row`'s second cell, in C, with the value the
// binding's handler writes.
const GValue* stampValue = nullptr;
void stampInC(GtkListStore* model, GtkTreeIter* row) {
  if (stamping) return;
  stamping = true;
  gtk_list_store_set_value(model, row, 1, const_cast<GValue*>(stampValue));
  stamping = false;
}

// The store's emission a judged write is made inside.
enum class Emission { Changed, Deleted, Inserted };

const char* signalOf(Emission emission) {
  return emission == Emission::Changed ? "row-changed" : emission == Emission::Deleted ? "row-deleted" : "row-inserted";
}

// A store of `rows` lines shown by `listeners` tree views of a window, its
// handler of the emission connected before them stamping the last row's
// text from inside it (a write judged while every view has yet to hear).
// Tree views, whose own work of a change does not grow with the rows: a
// combo box measures every row again at each change. Each call makes the
// emission: writes the first row's text ("row-changed"), removes the first
// row and puts it back ("row-deleted"), or puts a row in first and removes
// it ("row-inserted"). One call is made before the counted ones, in the run
// of none as well, so that the store's first search of the windows' views
// is no call's.
void writeInsideEmission(bool c, Emission emission, int listeners, int rows, long calls) {
  const Gtk::ListStore store = Gtk::listStoreNew({G_TYPE_STRING, G_TYPE_STRING});
  auto* raw = GTK_TREE_MODEL(store.managedPtr().peek());
  auto* list = GTK_LIST_STORE(raw);
  for (int i = 0; i < rows; ++i) gtk_list_store_insert_with_values(list, nullptr, -1, 0, lineText, -1);
  GtkTreeIter last;
  gtk_tree_model_iter_nth_child(raw, &last, nullptr, rows - 1);
  const Lumo::Base::GValue stamp = toGValue(std::string("stamped"));
  stampValue = stamp.cValue();
  const Gtk::TreeIter lastRow = std::get<1>(Gtk::treeModelIterNthChild(store, std::nullopt, rows - 1));
  const auto stampThroughBinding = [&] {
    if (stamping) return;
    stamping = true;
    Gtk::listStoreSetValue(store, lastRow, 1, stamp);
    stamping = false;
  };
  if (c) {
    if (emission == Emission::Deleted) {
      g_signal_connect(raw, "row-deleted", G_CALLBACK(+[](GtkTreeModel* model, GtkTreePath*, gpointer row) {
                         stampInC(GTK_LIST_STORE(model), static_cast<GtkTreeIter*>(row));
                       }),
                       &last);
    } else {
      g_signal_connect(raw, signalOf(emission),
                       G_CALLBACK(+[](GtkTreeModel* model, GtkTreePath*, GtkTreeIter*, gpointer row) {
                         stampInC(GTK_LIST_STORE(model), static_cast<GtkTreeIter*>(row));
                       }),
                       &last);
    }
  } else if (emission == Emission::Changed) {
    Gtk::onTreeModelRowChanged(store, [&](const Gtk::TreePath&, const Gtk::TreeIter&) { stampThroughBinding(); });
  } else if (emission == Emission::Deleted) {
    Gtk::onTreeModelRowDeleted(store, [&](const Gtk::TreePath&) { stampThroughBinding(); });
  } else {
    Gtk::onTreeModelRowInserted(store, [&](const Gtk::TreePath&, const Gtk::TreeIter&) { stampThroughBinding(); });
  }
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_container_add(GTK_CONTAINER(window), box);
  // The window is never shown: a view that lays out 100,000 rows would
  // swamp the count with work of its own, the same with and without the
  // binding.
  for (int i = 0; i < listeners; ++i) gtk_box_pack_start(GTK_BOX(box), textView(raw, 0), FALSE, FALSE, 0);
  settle();
  GtkTreeIter first;
  gtk_tree_model_iter_nth_child(raw, &first, nullptr, 0);
  Gtk::TreeIter firstRow = std::get<1>(Gtk::treeModelIterNthChild(store, std::nullopt, 0));
  const Lumo::Base::GValue text = toGValue(std::string(lineText));
  const auto emit = [&] {
    switch (emission) {
      case Emission::Changed:
        if (c) gtk_list_store_set_value(list, &first, 0, text.cValue());
        else Gtk::listStoreSetValue(store, firstRow, 0, text);
        break;
      case Emission::Deleted:
        if (c) {
          gtk_list_store_remove(list, &first);
          gtk_list_store_insert_with_values(list, &first, 0, 0, lineText, -1);
        } else {
          Gtk::listStoreRemove(store, firstRow);
          firstRow = Gtk::listStoreInsertWithValuesv(store, 0, {0}, {text});
        }
        break;
      case Emission::Inserted:
        if (c) {
          gtk_list_store_insert_with_values(list, &first, 0, 0, lineText, -1);
          gtk_list_store_remove(list, &first);
        } else {
          firstRow = Gtk::listStoreInsertWithValuesv(store, 0, {0}, {text});
          Gtk::listStoreRemove(store, firstRow);
        }
        break;
    }
  };
  emit();
  for (long i = 0; i < calls; ++i) emit();
  gtk_widget_destroy(window);
}

// A log of the newest lines first, shown by `views` tree views of a window
// never shown (its drawing is no part of the row), whose handler of
// "row-inserted", connected after them, moves the new line to the top and
// trims the oldest past `lines`: a move and a removal judged inside the
// emission, which every view has heard (C takes them cleanly), through the
// library in its form and GTK's in C's. A call is one line appended. Each
// view's own work of the move grows with the lines it shows, and what that
// work costs moves with the heap's layout (GTK's row sequence and the
// allocator's bins): with 100 lines and 100 views C's own count moves by
// thousands between layouts, where a log of 10 lines leaves the judgement's
// cost as plain beside it.
void keptViewsMoveAndTrim(bool c, int views, int lines, long calls) {
  AppendsCounted counted;
  Lines log(c);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_container_add(GTK_CONTAINER(window), box);
  for (int i = 0; i < views; ++i) gtk_box_pack_start(GTK_BOX(box), textView(log.raw(), 1), FALSE, FALSE, 0);
  settle();
  if (c) {
    g_signal_connect(log.raw(), "row-inserted", G_CALLBACK(+[](GtkTreeModel* model, GtkTreePath*, GtkTreeIter* row,
                                                               gpointer kept) {
                       auto* list = GTK_LIST_STORE(model);
                       gtk_list_store_move_after(list, row, nullptr);
                       GtkTreeIter oldest;
                       if (gtk_tree_model_iter_nth_child(model, &oldest, nullptr, GPOINTER_TO_INT(kept))) {
                         gtk_list_store_remove(list, &oldest);
                       }
                     }),
                     GINT_TO_POINTER(lines));
  } else {
    Gtk::onTreeModelRowInserted(log.store, [&log, lines](const Gtk::TreePath&, const Gtk::TreeIter& row) {
      Gtk::listStoreMoveAfter(log.store, row, std::nullopt);
      if (auto [some, oldest] = Gtk::treeModelIterNthChild(log.store, std::nullopt, lines); some) {
        Gtk::listStoreRemove(log.store, oldest);
      }
    });
  }
  // The first judgement, whose search every later one keeps, is made in
  // every run: counted in none, as the fixture's making and destruction,
  // whose counts vary from run to run with the views' count.
  log.append(-1);
  for (long i = 0; i < calls; ++i) counted.count([&] { log.append(static_cast<int>(i)); });
  gtk_widget_destroy(window);
}

// The emission a row of judged writes names, if it is one.
std::optional<Emission> emissionOf(std::string_view row) {
  if (row.rfind("emission-write-", 0) == 0) return Emission::Changed;
  if (row.rfind("deletion-write-", 0) == 0) return Emission::Deleted;
  if (row.rfind("insertion-write-", 0) == 0) return Emission::Inserted;
  return std::nullopt;
}

// The size a row's name ends with, after `prefix`.
bool sized(std::string_view row, std::string_view prefix, int& size) {
  if (row.substr(0, prefix.size()) != prefix) return false;
  const std::string_view digits = row.substr(prefix.size());
  return std::from_chars(digits.data(), digits.data() + digits.size(), size).ec == std::errc{};
}

}  // namespace

bool runListenerRow(std::string_view row, bool c, long calls) {
  int size = 0;
  if (sized(row, "packed-", size)) {
    packedBetween(c, size, calls);
  } else if (sized(row, "views-", size)) {
    viewsOfOneStore(c, size, calls);
  } else if (sized(row, "filter-made-", size)) {
    filterMadeBetween(c, size, calls);
  } else if (sized(row, "first-judged-", size)) {
    firstJudged(c, size, calls);
  } else if (sized(row, "first-append-", size)) {
    firstAppend(c, size, calls);
  } else if (sized(row, "in-turn-", size)) {
    inTurn(c, size, calls);
  } else if (sized(row, "unowned-filter-", size)) {
    unownedFilter(c, size, calls);
  } else if (sized(row, "page-between-", size)) {
    pageBetween(c, size, calls);
  } else if (sized(row, "handlers-between-", size)) {
    // handlers-between-HANDLERS-STORES
    const std::string_view sizes = row.substr(std::string_view("handlers-between-").size());
    const std::size_t dash = sizes.find('-');
    int stores = 0;
    if (dash == std::string_view::npos ||
        std::from_chars(sizes.data() + dash + 1, sizes.data() + sizes.size(), stores).ec != std::errc{}) {
      return false;
    }
    handlersBetween(c, stores, size, calls);
  } else if (const std::optional<Emission> emission = emissionOf(row); emission.has_value()) {
    // emission-write-LISTENERS-ROWS, deletion-write-…, insertion-write-…
    const std::string_view sizes = row.substr(row.find("-write-") + std::string_view("-write-").size());
    const std::size_t dash = sizes.find('-');
    int listeners = 0, rows = 0;
    if (dash == std::string_view::npos ||
        std::from_chars(sizes.data(), sizes.data() + dash, listeners).ec != std::errc{} ||
        std::from_chars(sizes.data() + dash + 1, sizes.data() + sizes.size(), rows).ec != std::errc{} || rows < 1) {
      return false;
    }
    writeInsideEmission(c, *emission, listeners, rows, calls);
  } else if (sized(row, "ids-issued-", size)) {
    idsIssued(c, size, calls);
  } else if (sized(row, "views-come-and-go-", size)) {
    viewsComeAndGo(c, size, calls);
  } else if (sized(row, "filters-come-and-go-", size)) {
    filtersComeAndGo(c, size, calls);
  } else if (sized(row, "c-view-life-", size)) {
    cViewLife(c, size, calls);
  } else if (sized(row, "tab-beside-", size)) {
    tabsBetween(c, size, 1, calls);
  } else if (sized(row, "tabs-open-", size)) {
    tabsBetween(c, 0, size, calls);
  } else if (sized(row, "kept-views-", size)) {
    keptViewsMoveAndTrim(c, size, 100, calls);
  } else if (sized(row, "kept-short-views-", size)) {
    keptViewsMoveAndTrim(c, size, 10, calls);
  } else if (row == "chat") {
    chat(c, calls);
  } else {
    return false;
  }
  return true;
}
