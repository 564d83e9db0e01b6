#pragma once
#include <glib-object.h>
/* as GInputMessage and GOutputVector: an object's out cell, a const buffer */
typedef struct _MiniMessage { GObject **address; gconstpointer buffer; gsize size; } MiniMessage;
