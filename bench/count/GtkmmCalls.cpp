// The plain rows of plain-calls written with gtkmm, another C++ binding of
// GTK, as its users write them: a yardstick beside C and this binding,
// counted by scripts/count-instructions.sh the same way (a run of CALLS
// calls against a run of none).
//
//   gtkmm-calls ROW FORM CALLS   ROW: visible | sensitive-same | guarded |
//                                     made-destroyed | parent | label |
//                                     connect | store-text
//                                FORM: c | gtkmm
//
// Each fixture and each C call is that of the row of the same name in
// plain-calls, in a loop of the same shape, so that a gtkmm call and a call
// of the binding are each measured beside the same C.
#include <benchmark/benchmark.h>
#include <gtk/gtk.h>
#include <gtkmm.h>

#include <cstdlib>
#include <iostream>
#include <string_view>

namespace {

// The texts plain-calls sets in turn.
constexpr const char* texts[] = {"A label text of forty-two bytes in all ..",
                                 "Another label text, of forty-two in all .."};

void visible(bool c, long calls) {
  Gtk::Label label("bench");
  GtkWidget* widget = GTK_WIDGET(label.gobj());
  for (long i = 0; i < calls; ++i) {
    if (c) {
      benchmark::DoNotOptimize(gtk_widget_get_visible(widget));
    } else {
      benchmark::DoNotOptimize(label.get_visible());
    }
  }
}

void sensitiveSame(bool c, long calls) {
  Gtk::Label label("bench");
  GtkWidget* widget = GTK_WIDGET(label.gobj());
  for (long i = 0; i < calls; ++i) {
    if (c) {
      gtk_widget_set_sensitive(widget, TRUE);
    } else {
      label.set_sensitive(true);
    }
  }
}

void guarded(bool c, long calls) {
  Gtk::Expander expander("bench");
  GtkExpander* raw = expander.gobj();
  gtk_expander_set_expanded(raw, TRUE);
  for (long i = 0; i < calls; ++i) {
    if (c) {
      gtk_expander_set_expanded(raw, TRUE);
    } else {
      expander.set_expanded(true);
    }
  }
}

// The label's C++ object owns it, and destroys it as it goes.
void madeDestroyed(bool c, long calls) {
  for (long i = 0; i < calls; ++i) {
    if (c) {
      GtkWidget* made = GTK_WIDGET(g_object_ref_sink(gtk_label_new("bench")));
      gtk_widget_destroy(made);
      g_object_unref(made);
    } else {
      Gtk::Label made("bench");
      benchmark::DoNotOptimize(made);
    }
  }
}

// C takes a reference of the parent as the binding's wrapper does; gtkmm
// hands out its C++ object of it, which needs none.
void parent(bool c, long calls) {
  Gtk::Box box(Gtk::ORIENTATION_VERTICAL);
  Gtk::Label label("bench");
  box.add(label);
  GtkWidget* widget = GTK_WIDGET(label.gobj());
  for (long i = 0; i < calls; ++i) {
    if (c) {
      GtkWidget* held = gtk_widget_get_parent(widget);
      g_object_ref(held);
      benchmark::DoNotOptimize(held);
      g_object_unref(held);
    } else {
      benchmark::DoNotOptimize(label.get_parent());
    }
  }
}

void label(bool c, long calls) {
  Gtk::Label label("bench");
  GObject* object = G_OBJECT(label.gobj());
  for (long i = 0; i < calls; ++i) {
    if (c) {
      g_object_set(object, "label", texts[i & 1], nullptr);
    } else {
      label.property_label() = texts[i & 1];
    }
  }
}

int clicks = 0;

extern "C" void countClick(GtkButton*, gpointer data) { ++*static_cast<int*>(data); }

void connect(bool c, long calls) {
  Gtk::Button button;
  GtkButton* raw = button.gobj();
  int count = 0;
  for (long i = 0; i < calls; ++i) {
    if (c) {
      const gulong id = g_signal_connect(raw, "clicked", G_CALLBACK(countClick), &count);
      g_signal_handler_disconnect(raw, id);
    } else {
      button.signal_clicked().connect([] { ++clicks; }).disconnect();
    }
  }
}

struct TextColumns : Gtk::TreeModelColumnRecord {
  Gtk::TreeModelColumn<int> number;
  Gtk::TreeModelColumn<Glib::ustring> text;
  TextColumns() {
    add(number);
    add(text);
  }
};

void storeText(bool c, long calls) {
  const TextColumns columns;
  const Glib::RefPtr<Gtk::ListStore> store = Gtk::ListStore::create(columns);
  GtkListStore* raw = store->gobj();
  Gtk::TreeModel::Row row = *store->append();
  row[columns.number] = 1;
  row[columns.text] = "a text of some length";
  GtkTreeIter* rawRow = row.gobj();
  const Glib::ustring values[] = {texts[0], texts[1]};
  for (long i = 0; i < calls; ++i) {
    if (c) {
      gtk_list_store_set(raw, rawRow, 1, texts[i & 1], -1);
    } else {
      row[columns.text] = values[i & 1];
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: gtkmm-calls visible|sensitive-same|guarded|made-destroyed|parent|label|connect|store-text "
                 "c|gtkmm CALLS\n";
    return 2;
  }
  gtk_init(nullptr, nullptr);
  Gtk::Main::init_gtkmm_internals();
  const std::string_view row = argv[1];
  const bool c = std::string_view(argv[2]) == "c";
  const long calls = std::strtol(argv[3], nullptr, 10);
  if (row == "visible") {
    visible(c, calls);
  } else if (row == "sensitive-same") {
    sensitiveSame(c, calls);
  } else if (row == "guarded") {
    guarded(c, calls);
  } else if (row == "made-destroyed") {
    madeDestroyed(c, calls);
  } else if (row == "parent") {
    parent(c, calls);
  } else if (row == "label") {
    label(c, calls);
  } else if (row == "connect") {
    connect(c, calls);
  } else if (row == "store-text") {
    storeText(c, calls);
  } else {
    std::cerr << "gtkmm-calls: no row '" << row << "'\n";
    return 2;
  }
  return 0;
}
