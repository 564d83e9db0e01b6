#pragma once
#include "mini/mini.h"
G_BEGIN_DECLS
typedef struct _MiniManager MiniManager;
typedef struct _MiniManagerInterface { GTypeInterface base; } MiniManagerInterface;
typedef void (*MiniManagerCallback)(MiniManager* manager, gpointer user_data);
GType mini_manager_get_type(void);
void mini_manager_lookup(MiniManager* manager, MiniManagerCallback callback, gpointer user_data);
void mini_run_manager(MiniManagerCallback callback, gpointer user_data);
G_END_DECLS
