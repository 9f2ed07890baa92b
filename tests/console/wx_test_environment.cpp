// Starts the toolkit once for the whole test program, with a GUI application object, so the
// tests can build windows on the X server that xvfb-run gives them.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>

namespace {

class WxEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (wxTheApp == nullptr) wxApp::SetInstance(new wxApp);
    int argc = 1;
    char name[] = "console_tests";
    char* argv[] = {name, nullptr};
    ASSERT_TRUE(wxInitialize(argc, argv)) << "the toolkit cannot start; is there a display?";
  }
  void TearDown() override { wxUninitialize(); }
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new WxEnvironment);

}  // namespace
