// The one window procedure of our window-backed objects: when the object is
// found from its window, which messages reach it, and who deletes whom.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "ui/bound_window.h"
#include "ui/window_class.h"

using sombrel::BoundWindow;

namespace {

constexpr char kClass[] = "SombrelTestBoundWindow";
constexpr char kProperty[] = "sombrel_test_probe";

// What reached an object, kept outside it so that it can be read once the
// object is gone.
struct Log {
  std::vector<UINT> messages;
  int deleted = 0;
  std::function<void(UINT)> onMessage;
  bool Saw(UINT message) const {
    for (UINT m : messages)
      if (m == message) return true;
    return false;
  }
};

class Probe : public BoundWindow<Probe> {
 public:
  static constexpr char kPropertyName[] = "sombrel_test_probe";
  explicit Probe(Log* log) : log_(log) {}
  virtual ~Probe() { ++log_->deleted; }

  using BoundWindow::DestroyOwnWindow;
  using BoundWindow::HandToWindow;
  using BoundWindow::StillBound;
  using BoundWindow::WindowProc;

 private:
  friend class BoundWindow<Probe>;
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // The call out may delete the object: only locals are used after it.
    const HWND window = this->window();
    Log* log = log_;
    log->messages.push_back(message);
    if (log->onMessage) log->onMessage(message);
    return ::DefWindowProcA(window, message, wParam, lParam);
  }

  Log* log_;
};

class BoundWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSA wc{};
    wc.lpfnWndProc = &Probe::WindowProc;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = kClass;
    ASSERT_TRUE(sombrel::RegisterWindowClassOnce(wc));
  }
  void TearDown() override {
    for (HWND w : made_)
      if (::IsWindow(w)) ::DestroyWindow(w);
  }
  HWND Make(Probe* object) {
    HWND w = ::CreateWindowExA(0, kClass, "", WS_POPUP, 0, 0, 20, 20, nullptr, nullptr, ::GetModuleHandleA(nullptr),
                               object);
    made_.push_back(w);
    return w;
  }

  // A probe on the heap that its window owns.
  Probe* MakeOwned(Log* log, HWND* window) {
    auto* probe = new Probe(log);
    *window = Make(probe);
    if (*window) probe->HandToWindow();
    return probe;
  }

  std::vector<HWND> made_;
};

TEST_F(BoundWindowTest, AWindowThatOwnsItsObjectUnbindsAtDestroyAndDeletesAtItsLastMessage) {
  Log log;
  HWND w = nullptr;
  Probe* probe = MakeOwned(&log, &w);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(probe->window(), w);
  EXPECT_EQ(::GetPropA(w, kProperty), probe);
  EXPECT_EQ(Probe::FromWindow(w), probe);
  EXPECT_TRUE(log.Saw(WM_CREATE));
  EXPECT_FALSE(log.Saw(WM_NCCREATE)) << "messages before the binding go to the default procedure";

  HANDLE propertyAtDestroy = INVALID_HANDLE_VALUE;
  HWND windowAtDestroy = nullptr;
  log.onMessage = [&](UINT message) {
    if (message != WM_DESTROY) return;
    propertyAtDestroy = ::GetPropA(w, kProperty);
    windowAtDestroy = probe->window();
    // Sent after the binding went: the object does not see it.
    ::SendMessageA(w, WM_USER, 0, 0);
  };
  ::DestroyWindow(w);
  EXPECT_EQ(propertyAtDestroy, nullptr) << "the property goes at WM_DESTROY";
  EXPECT_EQ(windowAtDestroy, w) << "the object keeps its window until the last message";
  EXPECT_FALSE(log.Saw(WM_USER));
  EXPECT_EQ(log.deleted, 1);
}

TEST_F(BoundWindowTest, AnObjectThatOwnsItsWindowDestroysItAndIsLetGoByAWindowDestroyedElsewhere) {
  Log log;
  auto* probe = new Probe(&log);
  HWND w = Make(probe);
  ASSERT_NE(w, nullptr);
  delete probe;
  EXPECT_FALSE(::IsWindow(w)) << "deleting the object destroys its window";
  EXPECT_FALSE(log.Saw(WM_DESTROY)) << "no message reaches an object that is going";
  EXPECT_EQ(log.deleted, 1);

  // Destroyed by someone else: the object lives on without a window, and a
  // new one may be made for it.
  Log second;
  Probe survivor(&second);
  w = Make(&survivor);
  ASSERT_NE(w, nullptr);
  ::DestroyWindow(w);
  EXPECT_TRUE(second.Saw(WM_DESTROY));
  EXPECT_EQ(survivor.window(), nullptr);
  EXPECT_EQ(second.deleted, 0);
  HWND again = Make(&survivor);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(Probe::FromWindow(again), &survivor);
  survivor.DestroyOwnWindow();
  EXPECT_FALSE(::IsWindow(again));
  EXPECT_EQ(survivor.window(), nullptr);
}

TEST_F(BoundWindowTest, OnlyAWindowItsObjectHoldsReachesIt) {
  // Made without an object: a plain window.
  HWND plain = Make(nullptr);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(Probe::FromWindow(plain), nullptr);
  EXPECT_TRUE(::SetWindowTextA(plain, "plain"));
  char text[16] = "";
  EXPECT_EQ(::GetWindowTextA(plain, text, sizeof(text)), 5);

  // A property copied onto another window leads nowhere.
  Log log;
  Probe probe(&log);
  HWND own = Make(&probe);
  ASSERT_NE(own, nullptr);
  ASSERT_TRUE(::SetPropA(plain, kProperty, &probe));
  EXPECT_EQ(Probe::FromWindow(plain), nullptr);
  log.messages.clear();
  ::SendMessageA(plain, WM_USER, 0, 0);
  EXPECT_FALSE(log.Saw(WM_USER));
  ::RemovePropA(plain, kProperty);
  EXPECT_EQ(Probe::FromWindow(nullptr), nullptr);
  EXPECT_EQ(Probe::FromWindow(reinterpret_cast<HWND>(static_cast<intptr_t>(0x7654))), nullptr);
}

TEST_F(BoundWindowTest, AHandlerWhoseCallDestroyedTheWindowSeesItIsNoLongerBound) {
  Log log;
  HWND w = nullptr;
  Probe* probe = MakeOwned(&log, &w);
  ASSERT_NE(w, nullptr);
  bool boundBefore = false, boundAfter = true;
  log.onMessage = [&, probe](UINT message) {
    if (message != WM_USER) return;
    boundBefore = Probe::StillBound(w, probe);
    ::DestroyWindow(w);  // as a parent may, while it is notified
    boundAfter = Probe::StillBound(w, probe);
  };
  ::SendMessageA(w, WM_USER, 0, 0);
  EXPECT_TRUE(boundBefore);
  EXPECT_FALSE(boundAfter);
  EXPECT_EQ(log.deleted, 1);
}

}  // namespace
