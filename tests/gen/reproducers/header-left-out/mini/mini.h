#pragma once
/* The umbrella header the file names. As libsoup's soup.h, it leaves out
   mini-manager.h, which declares the interface, its callback and what takes
   that callback. */
#include <glib-object.h>
G_BEGIN_DECLS
typedef struct _MiniSession { GObject parent_instance; } MiniSession;
typedef struct _MiniSessionClass { GObjectClass parent_class; } MiniSessionClass;
GType mini_session_get_type(void);
guint mini_session_get_timeout(MiniSession* session);
void mini_session_set_manager(MiniSession* session, gpointer manager);
G_END_DECLS
