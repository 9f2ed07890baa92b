#pragma once
// The "VBScript" engine: the interpreter of engine/vbscript behind the scripting contract. The
// job object is an object of the language whose members are the job's properties; message
// boxes go through the program's message-box hook.
#include <memory>

#include "engine/scripting/active_script.h"
#include "engine/vbscript/host.h"

namespace vbscript {
class Interpreter;
}

class VbscriptEngine final : public IActiveScript, private vbscript::Host {
 public:
  VbscriptEngine();
  ~VbscriptEngine() override;

  platform::HRESULT SetScriptSite(IActiveScriptSite* site) override;
  platform::HRESULT InitNew() override;
  platform::HRESULT AddNamedItem(const std::wstring& name, platform::DWORD flags) override;
  platform::HRESULT ParseScriptText(const std::wstring& code, platform::EXCEPINFO* info) override;
  platform::HRESULT SetScriptState(ScriptState state) override;
  platform::HRESULT Close() override;
  void SetTimeLimit(std::chrono::milliseconds limit) override;

 private:
  int MessageBox(const std::wstring& prompt, int buttons, const std::wstring& title) override;

  IActiveScriptSite* site_ = nullptr;
  std::unique_ptr<vbscript::Interpreter> interpreter_;
  std::chrono::milliseconds timeLimit_{10000};
  bool parsed_ = false;
};
