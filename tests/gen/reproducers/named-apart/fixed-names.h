#pragma once
#include <glib-object.h>
typedef void (*MiniCb)(const gchar* function, const gchar* frame, gpointer user_data);
void mini_take(MiniCb cb, gpointer data);
void mini_g(GList* cells, gint element);
typedef void (*MiniEach)(const guint8* i, gint n, gpointer user_data);
void mini_each(MiniEach each, gpointer data);
