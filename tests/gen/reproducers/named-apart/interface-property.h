#pragma once
#include <glib-object.h>
typedef struct _MiniI MiniI;
GType mini_i_get_type(void);
