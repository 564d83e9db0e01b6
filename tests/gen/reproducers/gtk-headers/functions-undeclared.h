/* The file names only GLib's headers. */
