// Starts the toolkit once for the whole test program, with a GUI application object, so the
// tests can build windows on the X server that xvfb-run gives them. A failed toolkit assertion
// fails the running test instead of opening a dialog that nobody answers.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>

namespace {

void FailOnAssert(const wxString& file, int line, const wxString& function, const wxString& condition,
                  const wxString& message) {
  ADD_FAILURE_AT(file.utf8_str().data(), line) << "toolkit assertion in " << function.utf8_str().data() << ": "
                                               << condition.utf8_str().data() << " " << message.utf8_str().data();
}

class WxEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (wxTheApp == nullptr) wxApp::SetInstance(new wxApp);
    int argc = 1;
    char name[] = "console_tests";
    char* argv[] = {name, nullptr};
    ASSERT_TRUE(wxInitialize(argc, argv)) << "the toolkit cannot start; is there a display?";
    wxSetAssertHandler(&FailOnAssert);
  }
  void TearDown() override { wxUninitialize(); }
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new WxEnvironment);

}  // namespace
