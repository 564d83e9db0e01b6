// Turns at the X server's grab for the children of one test. A census's
// children run side by side on one server, which grants the pointer and the
// keyboard to one client at a time: a menu (a combo box's popup) asking for
// its grab while another child holds one is refused, and never shows. A
// child that pops a menu up takes its turn first and gives it back once the
// server has done with its ungrab, so that every popup is granted its grab
// whatever the load and the order the children run in.
#pragma once

#include <fcntl.h>
#include <gtk/gtk.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace LumoTest {

// Made in the test's process before its children start, and kept until
// they have ended: the file whose lock is the turn.
class GrabTurns {
 public:
  GrabTurns() {
    std::string pattern = std::string(g_get_tmp_dir()) + "/lumo-grab-turns-XXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd >= 0) {
      close(fd);
      path() = pattern;
    }
  }
  ~GrabTurns() {
    if (!path().empty()) unlink(path().c_str());
    path().clear();
  }
  GrabTurns(const GrabTurns&) = delete;
  GrabTurns& operator=(const GrabTurns&) = delete;

  // The children's copy, inherited through fork.
  static std::string& path() {
    static std::string shared;
    return shared;
  }
};

// A child's turn, from its making to its end: each child opens the file for
// itself, since a lock held through a descriptor inherited from the parent
// would be shared by all of them. The kernel ends the turn of a child that
// dies holding it.
class GrabTurn {
 public:
  GrabTurn() {
    if (GrabTurns::path().empty()) return;
    fd_ = open(GrabTurns::path().c_str(), O_RDWR | O_CLOEXEC);
    if (fd_ >= 0) flock(fd_, LOCK_EX);
  }
  ~GrabTurn() {
    // The ungrabs this child asked for reach the server before the next
    // child asks for its grab.
    if (GdkDisplay* display = gdk_display_get_default()) gdk_display_sync(display);
    if (fd_ >= 0) close(fd_);
  }
  GrabTurn(const GrabTurn&) = delete;
  GrabTurn& operator=(const GrabTurn&) = delete;

 private:
  int fd_ = -1;
};

}  // namespace LumoTest
