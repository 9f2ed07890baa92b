// The pipe ports of virtual printers: adding and deleting with its wait.
#include "base/exception.h"
#include "engine/printing/printers.h"
#include "platform/spooler/spooler.h"
#include "printing_fixture.h"

namespace {

std::vector<std::wstring> PortList() {
  // EXPECT rather than ASSERT lets a failed enumeration still return whatever names were filled.
  std::vector<platform::PORT_INFO_1W> ports;
  EXPECT_TRUE(platform::EnumPortsW(nullptr, ports));
  std::vector<std::wstring> names;
  for (const auto& port : ports) names.push_back(port.pName);
  return names;
}

using PipePortTest = PrintingTest;

TEST_F(PipePortTest, ExistingPortIsReusedWithOneMessage) {
  const std::wstring port = PipePortName(L"P");
  AddPipePort(port);
  EXPECT_EQ(LogLinesWith("Reusing existing port"), 0u);
  AddPipePort(port);
  // A second add of the same name logs exactly one reuse line, and the spooler still lists only
  // one port.
  EXPECT_EQ(LogLinesWith("Reusing existing port \\\\.\\pipe\\com.velloran.port\\P"), 1u);
  EXPECT_EQ(PortList(), std::vector<std::wstring>{port});
}

TEST_F(PipePortTest, UnknownPortIsTriedThirtyTimes) {
  try {
    // The port was never added, so the deletion retries. sleeps_ shows 30 pauses of 1000 ms before
    // the unknown-port error.
    DeletePipePort(nullptr, PipePortName(L"P"));
    ADD_FAILURE() << "no exception";
  } catch (const Exception& error) {
    EXPECT_EQ(error.GetMessage(), L"Couldn't delete port, unknown port: \\\\.\\pipe\\com.velloran.port\\P");
  }
  EXPECT_EQ(sleeps_, std::vector<platform::DWORD>(30, 1000));
}

TEST_F(PipePortTest, PortThatTheSpoolerComesToKnowIsDeleted) {
  const std::wstring port = PipePortName(L"Late");
  // The hook gets the pause count. At the third pause the port appears, so the next try deletes it
  // and exactly three sleeps are recorded.
  onSleep_ = [&](std::size_t pause) {
    if (pause == 3) AddPort(port);
  };
  DeletePipePort(nullptr, port);
  EXPECT_EQ(sleeps_.size(), 3u);
  EXPECT_TRUE(PortList().empty());
}

TEST_F(PipePortTest, PortInUseIsAnError) {
  const std::wstring port = PipePortName(L"Used");
  AddPipePort(port);
  // A printer on the port makes it busy. Deletion then fails at once with code 170 and no pause,
  // unlike an unknown port.
  AddPrinter(L"Used", port);
  try {
    DeletePipePort(nullptr, port);
    ADD_FAILURE() << "no exception";
  } catch (const Win32Exception& error) {
    EXPECT_EQ(error.GetMessage(), L"code:170 The requested resource is in use. (upgrade_legacy_ports.cpp - 136)");
  }
  EXPECT_TRUE(sleeps_.empty());
}

}  // namespace
