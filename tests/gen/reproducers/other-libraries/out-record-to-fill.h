#pragma once
#include <glib-object.h>
/* as g_flags_complete_type_info: a structure to fill the file says the callee allocates */
typedef struct _MiniInfo { guint16 size; } MiniInfo;
void mini_complete_info(MiniInfo *info);
void mini_fill_info(MiniInfo *info);
