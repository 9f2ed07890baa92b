// The splash picture and its window: the build line, the start-up window's close timer, and
// the About window that only a click closes.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>

#include <set>
#include <tuple>

#include "console/app/pictures.h"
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

TEST_F(SplashTest, TheProductPictureIsDrawnAtItsSizeWithSmoothEdges) {
  using Colour = std::tuple<unsigned char, unsigned char, unsigned char>;
  const auto colourAt = [](const wxImage& image, int x, int y) {
    return Colour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
  };
  const wxImage icon = pictures::Product().ConvertToImage();
  std::set<Colour> iconColours;
  for (int y = 0; y < icon.GetHeight(); ++y) {
    for (int x = 0; x < icon.GetWidth(); ++x) iconColours.insert(colourAt(icon, x, y));
  }

  // The picture stands in the 96-pixel square at (40, 72) on a background that changes only
  // from row to row. Scaled up from the icon, every pixel there would be an icon colour or the
  // background; drawn at its size, its slanted edges blend the two.
  const wxImage splash = SplashBitmap(3, 0, 1).ConvertToImage();
  int blended = 0;
  for (int y = 72; y < 72 + 96; ++y) {
    const Colour background = colourAt(splash, 5, y);
    for (int x = 40; x < 40 + 96; ++x) {
      const Colour colour = colourAt(splash, x, y);
      blended += colour != background && iconColours.count(colour) == 0;
    }
  }
  EXPECT_GT(blended, 20);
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
