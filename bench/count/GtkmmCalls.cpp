// The plain rows of plain-calls written with gtkmm, another C++ binding of
// GTK, as its users write them: a yardstick beside C and this binding,
// counted by scripts/count-instructions.sh the same way (a run of CALLS
// calls against a run of none).
//
//   gtkmm-calls ROW CALLS   ROW: visible | sensitive-same | guarded |
//                                made-destroyed | parent | label |
//                                connect | store-text
//
// Each fixture is that of the row of the same name in plain-calls, in a
// loop of the same shape, so that a gtkmm call and a call of the binding
// are each measured beside the same C call, which plain-calls counts.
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

void visible(long calls) {
  Gtk::Label label("bench");
  for (long i = 0; i < calls; ++i) {
    benchmark::DoNotOptimize(label.get_visible());
  }
}

void sensitiveSame(long calls) {
  Gtk::Label label("bench");
  for (long i = 0; i < calls; ++i) {
    label.set_sensitive(true);
  }
}

void guarded(long calls) {
  Gtk::Expander expander("bench");
  expander.set_expanded(true);
  for (long i = 0; i < calls; ++i) {
    expander.set_expanded(true);
  }
}

// The label's C++ object owns it, and destroys it as it goes.
void madeDestroyed(long calls) {
  for (long i = 0; i < calls; ++i) {
    Gtk::Label made("bench");
    benchmark::DoNotOptimize(made);
  }
}

// gtkmm hands out its C++ object of the parent, which needs no reference
// (C's row takes one, as the binding's wrapper does).
void parent(long calls) {
  Gtk::Box box(Gtk::ORIENTATION_VERTICAL);
  Gtk::Label label("bench");
  box.add(label);
  for (long i = 0; i < calls; ++i) {
    benchmark::DoNotOptimize(label.get_parent());
  }
}

void label(long calls) {
  Gtk::Label label("bench");
  for (long i = 0; i < calls; ++i) {
    label.property_label() = texts[i & 1];
  }
}

int clicks = 0;

void connect(long calls) {
  Gtk::Button button;
  for (long i = 0; i < calls; ++i) {
    button.signal_clicked().connect([] { ++clicks; }).disconnect();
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

void storeText(long calls) {
  const TextColumns columns;
  const Glib::RefPtr<Gtk::ListStore> store = Gtk::ListStore::create(columns);
  Gtk::TreeModel::Row row = *store->append();
  row[columns.number] = 1;
  row[columns.text] = "a text of some length";
  const Glib::ustring values[] = {texts[0], texts[1]};
  for (long i = 0; i < calls; ++i) {
    row[columns.text] = values[i & 1];
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: gtkmm-calls visible|sensitive-same|guarded|made-destroyed|parent|label|connect|store-text "
                 "CALLS\n";
    return 2;
  }
  gtk_init(nullptr, nullptr);
  Gtk::Main::init_gtkmm_internals();
  const std::string_view row = argv[1];
  const long calls = std::strtol(argv[2], nullptr, 10);
  if (row == "visible") {
    visible(calls);
  } else if (row == "sensitive-same") {
    sensitiveSame(calls);
  } else if (row == "guarded") {
    guarded(calls);
  } else if (row == "made-destroyed") {
    madeDestroyed(calls);
  } else if (row == "parent") {
    parent(calls);
  } else if (row == "label") {
    label(calls);
  } else if (row == "connect") {
    connect(calls);
  } else if (row == "store-text") {
    storeText(calls);
  } else {
    std::cerr << "gtkmm-calls: no row '" << row << "'\n";
    return 2;
  }
  return 0;
}
