// Hello world against GTK's C API, compiled as C++: the yardstick for the
// compile time of the two binding forms beside it.
#include <gtk/gtk.h>

static void quitOnClick(GtkButton*, gpointer) { gtk_main_quit(); }

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "Hello");
  GtkWidget* button = gtk_button_new_with_label("Hello, world");
  g_signal_connect(button, "clicked", G_CALLBACK(quitOnClick), nullptr);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_container_add(GTK_CONTAINER(window), button);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
