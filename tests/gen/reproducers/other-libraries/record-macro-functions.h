#pragma once
#include <glib-object.h>
/* as gst/gstcaps.h: the copy of a boxed record defined over a function-like macro as well,
   and as GstAudioDownmixMeta a field the file gives an enumeration where C gives an array of them */
G_BEGIN_DECLS
typedef enum { MINI_POSITION_LEFT } MiniPosition;
GType mini_position_get_type(void);
typedef struct _MiniCaps { gint refcount; MiniPosition* positions; } MiniCaps;
GType mini_caps_get_type(void);
MiniCaps* mini_caps_new(void);
MiniCaps* mini_caps_copy(const MiniCaps* caps);
void mini_caps_unref(MiniCaps* caps);
static inline MiniCaps* mini_caps_copy_inline(const MiniCaps* caps) { return (MiniCaps*) caps; }
#define mini_caps_copy(caps) (mini_caps_copy_inline(caps))
#define mini_caps_new() (mini_caps_new())
#define mini_caps_unref(caps) mini_caps_unref(caps)
G_END_DECLS
