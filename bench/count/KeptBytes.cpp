// The heap a program keeps for each object it makes and drops, through GTK's
// C API and through the binding: a text renderer given a language (which C
// cannot drop: GTK releases the language as an object when it finalizes
// the renderer, and the process crashes), and one without.
//
//   kept-bytes c|binding language|plain RENDERERS
//
// Prints the bytes the heap holds more after RENDERERS renderers than
// before, over RENDERERS. Run with G_SLICE=always-malloc, so that GLib's
// blocks come from the heap mallinfo2 counts; a first renderer of each
// kind is made and dropped before counting, so that what GTK sets up once
// is not counted.
#include <gtk/gtk.h>
#include <malloc.h>

#include <cstdlib>
#include <iostream>
#include <string_view>

#include "Lumo/Gtk/Objects/CellRendererText.hpp"

namespace {

namespace Gtk = Lumo::Gtk;

void makeAndDrop(bool c, bool language) {
  if (c) {
    GtkCellRenderer* renderer = GTK_CELL_RENDERER(g_object_ref_sink(gtk_cell_renderer_text_new()));
    if (language) g_object_set(renderer, "language", "de", nullptr);
    g_object_unref(renderer);
    return;
  }
  const Gtk::CellRendererText renderer = Gtk::cellRendererTextNew();
  if (language) Gtk::setCellRendererTextLanguage(renderer, "de");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: kept-bytes c|binding language|plain RENDERERS\n";
    return 2;
  }
  gtk_init(nullptr, nullptr);
  const bool c = std::string_view(argv[1]) == "c";
  const bool language = std::string_view(argv[2]) == "language";
  const long renderers = std::strtol(argv[3], nullptr, 10);
  makeAndDrop(c, language);
  const std::size_t before = mallinfo2().uordblks;
  for (long i = 0; i < renderers; ++i) makeAndDrop(c, language);
  const std::size_t after = mallinfo2().uordblks;
  std::cout << static_cast<double>(after - before) / static_cast<double>(renderers) << '\n';
  return 0;
}
