// GTK's X11 header and the X11 headers themselves: the preprocessor lists
// the macros they define, which no name the generator writes may be where a
// unit may include them (None, Status, DestroyNotify).
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gtk/gtkx.h>
