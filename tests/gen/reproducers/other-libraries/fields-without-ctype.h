#pragma once
#include <glib-object.h>
/* as ClutterTouchEvent: fields the file types without their C type */
typedef enum { MINI_SHIFT_MASK = 1 } MiniModifierType;
GType mini_modifier_type_get_type(void);
typedef enum { MINI_PHASE_BEGIN } MiniPhase;
GType mini_phase_get_type(void);
typedef struct _MiniTouchEvent { MiniModifierType state; MiniPhase phase; } MiniTouchEvent;
