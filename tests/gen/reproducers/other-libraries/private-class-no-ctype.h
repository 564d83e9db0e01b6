#pragma once
#include <glib-object.h>
/* as libsoup's SoupAuthBasic: a class whose instance structure no header declares */
G_BEGIN_DECLS
typedef struct _MiniAuth { GObject parent_instance; } MiniAuth;
typedef struct _MiniAuthClass { GObjectClass parent_class; } MiniAuthClass;
GType mini_auth_get_type(void);
GType mini_auth_basic_get_type(void);
gpointer mini_basic(void);
G_END_DECLS
