// A failing runtime operation puts a record of its own place in front of the
// record of the method that called it, so a report shows where in the
// method the failure arose.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <functional>
#include <string>
#include <vector>

#include "Lumo/Base/BasicConversions.hpp"
#include "Lumo/Base/CallStack.hpp"
#include "Lumo/Base/Utils.hpp"
#include "Lumo/Gtk.hpp"

namespace Gtk = Lumo::Gtk;
namespace lb = Lumo::Base;

namespace {

constexpr lb::CallSite methodSite{"iconSetGetSizes", "Lumo.Gtk.Structs.IconSet", "./Lumo/Gtk/Structs/IconSet", 80, 3};

struct Failing {
  const char* callee;
  std::function<void()> call;
};

// The callees of the chain a failure of `call` carries, newest first; `path`
// gets the source path of the newest record.
std::vector<std::string> calleesOf(const std::function<void()>& call, std::string* path = nullptr) {
  try {
    call();
  } catch (const lb::Exception& e) {
    std::vector<std::string> callees;
    for (const lb::CallSite& site : e.callChain()) callees.emplace_back(site.callee);
    if (path != nullptr && !e.callChain().empty()) *path = e.callChain()[0].path;
    return callees;
  }
  return {};
}

}  // namespace

TEST(Chains, ArrayUnpackersPutTheirOwnRecordInFrontOfTheMethods) {
  const lb::CallFrame method(methodSite);
  const char* withHole[] = {"a", nullptr};
  const Failing cases[] = {
      {"unpackStorableArrayWithLength", [] { lb::unpackStorableArrayWithLength(2, static_cast<const int*>(nullptr)); }},
      {"unpackPtrArrayWithLength", [] { lb::unpackPtrArrayWithLength(1, static_cast<void* const*>(nullptr)); }},
      {"unpackUTF8CArrayWithLength", [&] { lb::unpackUTF8CArrayWithLength(2, withHole); }},
      {"unpackBlockArrayWithLength", [] { lb::unpackBlockArrayWithLength(sizeof(GdkRectangle), 1, nullptr); }},
      {"unpackBoxedArrayWithLength",
       [] { lb::unpackBoxedArrayWithLength<Lumo::Gdk::Rectangle>(sizeof(GdkRectangle), 1, nullptr); }},
      {"unpackByteStringWithLength", [] { lb::unpackByteStringWithLength(3, nullptr); }},
      {"packBlockArray", [] { lb::packBlockArray(sizeof(GdkRectangle), {nullptr}); }},
  };
  for (const Failing& c : cases) {
    SCOPED_TRACE(c.callee);
    std::string path;
    EXPECT_EQ(calleesOf(c.call, &path), (std::vector<std::string>{c.callee, "iconSetGetSizes"}));
    EXPECT_NE(path.find("ChainsTest.cpp"), std::string::npos) << path;
  }
}

// The same through a generated operation: the text check's record, then the
// operation's own.
TEST(Chains, AGeneratedOperationsCheckShowsInItsChain) {
  const Gtk::TextBuffer buffer = Gtk::textBufferNew(std::nullopt);
  EXPECT_EQ(calleesOf([&] { Gtk::textBufferSetText(buffer, "abc", 4); }),
            (std::vector<std::string>{"checkTextLength", "textBufferSetText"}));
}
