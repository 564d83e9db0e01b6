// The example window on the test command's X server, captured to a PNG file
// and read back: each widget must show drawn content where GTK placed it.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <set>

#include "../support/RunUntil.hpp"
#include "ExampleWindow.hpp"

namespace {

using namespace Lumo::Gtk;

// The window as it is on screen now, saved to `path` and loaded again.
GdkPixbuf* capture(const Window& window, const char* path) {
  GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(Lumo::Base::unsafeManagedPtrCastPtr(window)));
  GdkPixbuf* shot =
      gdk_pixbuf_get_from_window(surface, 0, 0, gdk_window_get_width(surface), gdk_window_get_height(surface));
  EXPECT_NE(shot, nullptr);
  GError* error = nullptr;
  EXPECT_TRUE(gdk_pixbuf_save(shot, path, "png", &error, nullptr)) << (error ? error->message : "");
  g_object_unref(shot);
  GdkPixbuf* loaded = gdk_pixbuf_new_from_file(path, &error);
  EXPECT_NE(loaded, nullptr) << (error ? error->message : "");
  return loaded;
}

struct Region {
  int x, y, width, height;
};

Region regionOf(const Widget& widget) {
  const Lumo::Gdk::Rectangle allocation = widgetGetAllocation(widget);
  const GdkRectangle* r = Lumo::Base::unsafeManagedPtrGetPtr(allocation);
  return {r->x, r->y, r->width, r->height};
}

struct Pixels {
  std::set<guint32> colours;
  int dark = 0;  // pixels of text and outlines
  std::vector<guint32> all;
};

Pixels pixelsIn(GdkPixbuf* image, const Region& region) {
  Pixels p;
  const int channels = gdk_pixbuf_get_n_channels(image);
  const int stride = gdk_pixbuf_get_rowstride(image);
  const guchar* data = gdk_pixbuf_get_pixels(image);
  for (int y = region.y; y < region.y + region.height && y < gdk_pixbuf_get_height(image); ++y) {
    for (int x = region.x; x < region.x + region.width && x < gdk_pixbuf_get_width(image); ++x) {
      const guchar* px = data + y * stride + x * channels;
      const guint32 colour = (px[0] << 16) | (px[1] << 8) | px[2];
      p.colours.insert(colour);
      p.all.push_back(colour);
      if ((px[0] * 299 + px[1] * 587 + px[2] * 114) / 1000 < 110) ++p.dark;
    }
  }
  return p;
}

// Counts the paints of a window. GTK holds back a toplevel's first paint
// until the X server reports the window mapped, and a busy server reports it
// late: a capture waits for a paint, not for a frame of the clock.
class Paints {
 public:
  explicit Paints(const Window& window) : widget_(GTK_WIDGET(Lumo::Base::unsafeManagedPtrCastPtr(window))) {
    handler_ = g_signal_connect_after(widget_, "draw", G_CALLBACK(countPaint), &count_);
  }
  // Destroying the window already took its handlers.
  ~Paints() {
    if (g_signal_handler_is_connected(widget_, handler_)) g_signal_handler_disconnect(widget_, handler_);
  }
  Paints(const Paints&) = delete;
  Paints& operator=(const Paints&) = delete;

  // Runs the main loop until the window is painted after the paints seen
  // so far, then until nothing is pending.
  void waitForNext() {
    const int seen = count_;
    LumoTest::runMainLoopUntil([&] { return count_ > seen; }, "a paint of the window");
    while (eventsPending()) mainIteration();
  }

 private:
  static gboolean countPaint(GtkWidget*, cairo_t*, gpointer count) {
    ++*static_cast<int*>(count);
    return FALSE;
  }

  GtkWidget* widget_;
  gulong handler_ = 0;
  int count_ = 0;
};

void showAndDraw(const Window& window, Paints& paints) {
  widgetShowAll(window);
  paints.waitForNext();
}

TEST(Screenshot, TheExampleWindowShowsItsWidgets) {
  const LumoExample::ExampleWindow w = LumoExample::buildExampleWindow();
  Paints paints(w.window);
  showAndDraw(w.window, paints);
  GdkPixbuf* image = capture(w.window, LUMO_SCREENSHOT_DIR "/example-window.png");
  ASSERT_NE(image, nullptr);
  EXPECT_GE(gdk_pixbuf_get_width(image), 320);
  EXPECT_GE(gdk_pixbuf_get_height(image), 220);

  // Text and frames: more than a flat fill in every widget, dark strokes in
  // each one that holds text.
  const std::pair<const char*, Widget> widgets[] = {
      {"label", w.label}, {"check", w.shout}, {"hello", w.hello}, {"reset", w.reset}, {"quit", w.quit}};
  for (const auto& [name, widget] : widgets) {
    SCOPED_TRACE(name);
    const Region region = regionOf(widget);
    EXPECT_GT(region.width, 0);
    const Pixels pixels = pixelsIn(image, region);
    EXPECT_GE(pixels.colours.size(), 3u);
    EXPECT_GE(pixels.dark, 20);
  }
  // The border around the widgets is plain background.
  EXPECT_LE(pixelsIn(image, {0, 0, gdk_pixbuf_get_width(image), 6}).colours.size(), 2u);
  g_object_unref(image);
  widgetDestroy(w.window);
}

TEST(Screenshot, CheckingTheCheckButtonChangesItsPixels) {
  const LumoExample::ExampleWindow w = LumoExample::buildExampleWindow();
  Paints paints(w.window);
  showAndDraw(w.window, paints);
  GdkPixbuf* before = capture(w.window, LUMO_SCREENSHOT_DIR "/example-unchecked.png");
  toggleButtonSetActive(w.shout, true);
  paints.waitForNext();
  GdkPixbuf* after = capture(w.window, LUMO_SCREENSHOT_DIR "/example-checked.png");
  ASSERT_NE(before, nullptr);
  ASSERT_NE(after, nullptr);
  EXPECT_NE(pixelsIn(before, regionOf(w.shout)).all, pixelsIn(after, regionOf(w.shout)).all);
  EXPECT_EQ(pixelsIn(before, regionOf(w.hello)).all, pixelsIn(after, regionOf(w.hello)).all);
  g_object_unref(before);
  g_object_unref(after);
  widgetDestroy(w.window);
}

}  // namespace
