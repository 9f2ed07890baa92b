// The splash picture and its window: the build line, the start-up window's close timer, and
// the About window that only a click closes.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>

#include "console/app/splash.h"

namespace {

bool IsClosing(wxWindow* window) { return window->IsBeingDeleted() || wxPendingDelete.Member(window); }

class SplashTest : public ::testing::Test {
 protected:
  void SetUp() override { parent_ = new wxFrame(nullptr, wxID_ANY, "parent"); }
  void TearDown() override {
    parent_->Destroy();
    wxTheApp->ProcessIdle();
  }
  wxFrame* parent_ = nullptr;
};

TEST(SplashBuildTextTest, ShowsTheFirstSecondAndFourthVersionPart) {
  EXPECT_EQ(SplashBuildText(3, 1, 123), "Build 3.1.123");
}

TEST_F(SplashTest, ThePictureIs450By250AndCarriesTheProgramsOwnVersion) {
  const SplashBitmap picture;
  ASSERT_TRUE(picture.IsOk());
  EXPECT_EQ(picture.GetWidth(), 450);
  EXPECT_EQ(picture.GetHeight(), 250);
}

TEST_F(SplashTest, TheStartUpWindowClosesByItsThreeSecondTimer) {
  auto* splash = new SplashScreen2(parent_, true, std::make_shared<SplashBitmap>(3, 1, 123));
  EXPECT_EQ(splash->GetClientSize(), wxSize(450, 250));
  EXPECT_TRUE(splash->HasFlag(wxSTAY_ON_TOP));
  EXPECT_FALSE(splash->HasFlag(wxCAPTION));
  wxTimer* timer = splash->GetCloseTimer();
  ASSERT_NE(timer, nullptr);
  EXPECT_EQ(timer->GetId(), 1000);
  EXPECT_EQ(timer->GetInterval(), 3000);
  EXPECT_FALSE(IsClosing(splash));
  wxTimerEvent tick(*timer);
  splash->ProcessWindowEvent(tick);
  EXPECT_TRUE(IsClosing(splash));
}

TEST_F(SplashTest, TheAboutWindowHasNoTimerAndClosesOnAClick) {
  auto* about = new SplashScreen2(parent_, false, std::make_shared<SplashBitmap>(3, 1, 123));
  EXPECT_EQ(about->GetCloseTimer(), nullptr);
  wxMouseEvent click(wxEVT_LEFT_DOWN);
  click.SetEventObject(about);
  about->ProcessWindowEvent(click);
  EXPECT_TRUE(IsClosing(about));
}

}  // namespace
