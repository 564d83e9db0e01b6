#pragma once
#include <glib-object.h>
/* as VteTerminalSpawnAsyncCallback: a GError given to a callback; and, as Dbusmenu's slot, a text whose C type is an array */
typedef void (*MiniDone)(GError* error, gchar** names, gpointer data);
typedef void (*MiniFailed)(GError* error, gpointer data);
