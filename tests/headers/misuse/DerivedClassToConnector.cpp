// Does not compile, on purpose: a class of the program's derived from a
// wrapper is no wrapper, so a connector cannot hand its handler one. The test
// that compiles this expects the first error, and its only one, to say so and
// what to give instead.
#include "Lumo/Gtk/Objects/DrawingArea.hpp"

class Canvas : public Lumo::Gtk::DrawingArea {
 public:
  Canvas() : DrawingArea(Lumo::Gtk::drawingAreaNew()) {}
  int strokes = 0;
};

void watch(const Canvas& canvas) {
  Lumo::Gtk::onWidgetDraw(canvas, [](const Lumo::Cairo::Context&) { return false; });
}
