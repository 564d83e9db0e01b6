#pragma once
#include <glib-object.h>
/* as GInputMessage and GOutputVector: an object's out cell, a const buffer; as
   SoupBuffer, untyped fields the file gives no C type, one of them const */
typedef struct _MiniMessage {
  GObject **address;
  gconstpointer buffer;
  gsize size;
  const char *data;
  gpointer owner;
} MiniMessage;
