/*
 * Runs JScript on a duktape heap behind the IActiveScript interface. The heap is created with this
 * engine as the allocator's user data, so every callback finds its engine through EngineOf. Every
 * block is counted against a 256 MiB bound and refused once the run's time is up. InitNew creates
 * the heap and defines alert and Duktape.errThrow; AddNamedItem defines the job object, whose
 * accessors go through the job-property table; ParseScriptText compiles the text onto the stack;
 * SetScriptState(Connected) runs it under a clock and reports any error to the site. Calls must
 * come in that order: later steps answer E_UNEXPECTED without a heap or a parsed script.
 */
#include "engine/scripting/jscript_engine.h"

#include <duktape.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/job/job.h"
#include "engine/scripting/job_properties.h"
#include "engine/scripting/job_writes.h"
#include "engine/vbscript/dates.h"
#include "engine/vbscript/errors.h"
#include "engine/vbscript/interpreter.h"
#include "platform/codepage.h"
#include "platform/shell/message_box.h"

namespace {

// What the strings and objects of one script may take together.
constexpr std::size_t kMemoryBound = std::size_t{256} << 20;
// Where run-time errors come from, as the site reports them.
constexpr const wchar_t* kRuntimeSource = L"JScript runtime error";
constexpr const wchar_t* kCompileSource = L"JScript compilation error";
constexpr const wchar_t* kAlertTitle = L"JScript";

// Each block starts with its size, kept where any type may follow it.
struct alignas(std::max_align_t) BlockHeader {
  // The caller's size, header excluded, so Free and Reallocate can adjust allocated_ without
  // asking the system.
  std::size_t size;
};

// Reads back the user data that InitNew gave duk_create_heap, which is this engine.
JscriptEngine& EngineOf(duk_context* context) {
  duk_memory_functions functions;
  duk_get_memory_functions(context, &functions);
  return *static_cast<JscriptEngine*>(functions.udata);
}

// Trampolines from duktape's C callbacks to the engine behind the user data.
void* AllocateBlock(void* engine, duk_size_t size) { return static_cast<JscriptEngine*>(engine)->Allocate(size); }
void* ReallocateBlock(void* engine, void* block, duk_size_t size) {
  return static_cast<JscriptEngine*>(engine)->Reallocate(block, size);
}
void FreeBlock(void* engine, void* block) { static_cast<JscriptEngine*>(engine)->Free(block); }

// Only errors outside any protected call end here, and every call into the engine is protected.
void Fatal(void*, const char* message) {
  std::fprintf(stderr, "JScript engine failure: %s\n", message ? message : "");
  std::abort();
}

void PushText(duk_context* context, const std::wstring& text) {
  // Pushed with an explicit length, so a NUL inside the text survives.
  const std::string utf8 = platform::WideToUtf8(text);
  duk_push_lstring(context, utf8.data(), utf8.size());
}

std::wstring TextAt(duk_context* context, duk_idx_t index) {
  duk_size_t length = 0;
  // Replaces the value at the index with its string form, catching errors thrown by a custom
  // toString.
  const char* text = duk_safe_to_lstring(context, index, &length);
  return platform::Utf8ToWide(std::string(text, length));
}

// Dates travel as the script's Date objects, in local time.
void PushDate(duk_context* context, double date) {
  const vbscript::DateParts parts = vbscript::SplitDate(date);
  duk_get_global_string(context, "Date");
  // Script months count from 0, so 15 March goes as month 2. A new Date built from six numbers
  // reads them in local time.
  for (const int part : {parts.year, parts.month - 1, parts.day, parts.hour, parts.minute, parts.second}) {
    duk_push_int(context, part);
  }
  duk_new(context, 6);
}

// A Date object in local time; a number is taken as the job object's own form of a date.
double DateAt(duk_context* context, duk_idx_t index) {
  // Made absolute because the lambda below pushes values, which would shift a negative index.
  index = duk_normalize_index(context, index);
  if (!duk_is_object(context, index)) return duk_to_number(context, index);
  const auto part = [context, index](const char* method) {
    duk_get_prop_string(context, index, method);
    duk_dup(context, index);
    duk_call_method(context, 0);
    const double value = duk_to_number(context, -1);
    duk_pop(context);
    // The getters give whole numbers for any valid date. Milliseconds are never read, so they are
    // lost.
    return static_cast<int>(value);
  };
  const int year = part("getFullYear");
  const int month = part("getMonth") + 1;
  const int day = part("getDate");
  const int hour = part("getHours");
  const int minute = part("getMinutes");
  const int second = part("getSeconds");
  return vbscript::CombineDateAndTime(vbscript::DateFromParts(year, month, day),
                                      vbscript::TimeFromParts(hour, minute, second));
}

// The line of the innermost script function running, 1-based; 0 when there is none.
int ScriptLine(duk_context* context) {
  // Level -1 is the running C callback, so the search starts at its caller and goes up at most 15
  // levels. Entries without a positive lineNumber, such as other native functions, are skipped. A
  // missing entry pushes a non-object and ends the search.
  for (duk_int_t level = -2; level >= -16; --level) {
    duk_inspect_callstack_entry(context, level);
    if (!duk_is_object(context, -1)) {
      duk_pop(context);
      return 0;
    }
    duk_get_prop_string(context, -1, "lineNumber");
    const duk_int_t line = duk_get_int_default(context, -1, 0);
    duk_pop_2(context);
    if (line > 0) return line;
  }
  return 0;
}

// An error of this program's callbacks, placed on the script's line rather than on the
// callback's own.
[[noreturn]] void ThrowAtScriptLine(duk_context* context, duk_errcode_t kind, const char* message) {
  const int line = ScriptLine(context);
  // The message goes through "%s", so a percent sign in it is not read as a format.
  duk_push_error_object(context, kind, "%s", message);
  duk_push_string(context, "lineNumber");
  duk_push_int(context, line);
  // FORCE overrides the lineNumber the error object got when it was created.
  duk_def_prop(context, -3, DUK_DEFPROP_HAVE_VALUE | DUK_DEFPROP_FORCE);
  (void)duk_throw(context);
  // duk_throw never returns; this tells the compiler so.
  __builtin_unreachable();
}

IJob& JobOrThrow(duk_context* context) {
  IJob* job = EngineOf(context).Job();
  if (job == nullptr) ThrowAtScriptLine(context, DUK_ERR_REFERENCE_ERROR, "JobInfo is not available");
  return *job;
}

// Duktape.errThrow: notes where a value is thrown, for values that carry no line of their own
// (throw 'text').
duk_ret_t NoteThrow(duk_context* context) {
  // Returning the argument leaves the thrown value unchanged.
  EngineOf(context).NoteThrowLine(ScriptLine(context));
  return 1;
}

duk_ret_t GetJobProperty(duk_context* context) {
  // The magic is the property's index in the table, set in DefineJobAccessors.
  const JobProperty& property = JobProperties()[static_cast<std::size_t>(duk_get_current_magic(context))];
  const JobValue value = property.get(JobOrThrow(context));
  if (const auto* number = std::get_if<std::int32_t>(&value)) {
    duk_push_int(context, *number);
  } else if (const auto* text = std::get_if<std::wstring>(&value)) {
    PushText(context, *text);
  } else if (const auto* date = std::get_if<JobDate>(&value)) {
    PushDate(context, date->value);
  } else {
    duk_push_boolean(context, std::get<bool>(value));
  }
  return 1;
}

// A value of the script as the VBScript language would hold it, for the checks that both
// languages' writes to the job pass.
vbscript::Variant VariantAt(duk_context* context, duk_idx_t index) {
  // Every number becomes a Double, so VBScript's rules decide range: 3000000000 written to a
  // 32-bit property raises Overflow and becomes a RangeError.
  if (duk_is_number(context, index)) return vbscript::Variant::Double(duk_get_number(context, index));
  if (duk_is_boolean(context, index)) return vbscript::Variant::Boolean(duk_get_boolean(context, index) != 0);
  if (duk_is_null(context, index)) return vbscript::Variant::Null();
  if (duk_is_undefined(context, index)) return vbscript::Variant();
  if (duk_is_object(context, index)) {
    duk_get_global_string(context, "Date");
    // Only instances of the global Date go as dates; other objects fall through to their string
    // form.
    const bool isDate = duk_instanceof(context, index, -1) != 0;
    duk_pop(context);
    if (isDate) return vbscript::Variant::Date(DateAt(context, index));
  }
  return vbscript::Variant::String(TextAt(context, index));
}

void WriteJobProperty(duk_context* context, const JobProperty& property, duk_idx_t value) {
  IJob& job = JobOrThrow(context);
  // Type mismatch and any other ScriptError stay a TypeError; only Overflow and a timeout become a
  // RangeError.
  duk_errcode_t kind = DUK_ERR_TYPE_ERROR;
  std::string description;
  try {
    property.put(job, ToJobValue(property.type, VariantAt(context, value)));
    return;
  } catch (const vbscript::ScriptError& error) {
    if (error.Number() == vbscript::err::kOverflow) kind = DUK_ERR_RANGE_ERROR;
    description = platform::WideToUtf8(error.Description());
  } catch (const vbscript::ScriptTimedOut&) {
    // Making the value counted its work on the run's clock, and the time was up.
    kind = DUK_ERR_RANGE_ERROR;
    description = "execution timeout";
  }
  // Thrown outside the handlers, as duktape's errors unwind as exceptions of their own.
  ThrowAtScriptLine(context, kind, description.c_str());
}

duk_ret_t PutJobProperty(duk_context* context) {
  // A setter gets the value as its only argument, at index 0.
  WriteJobProperty(context, JobProperties()[static_cast<std::size_t>(duk_get_current_magic(context))], 0);
  return 0;
}

// The set trap of the JobInfo object: only the job's properties may be written.
duk_ret_t SetJobInfoMember(duk_context* context) {
  // [target key value receiver]
  const std::wstring name = duk_is_string(context, 1) ? TextAt(context, 1) : std::wstring();
  // The match is exact in case, unlike FindJobProperty, so writing copies instead of Copies fails
  // here. A non-string key matches nothing.
  for (const JobProperty& property : JobProperties()) {
    if (name == property.name) {
      WriteJobProperty(context, property, 2);
      duk_push_true(context);
      return 1;
    }
  }
  // The VBScript no-such-member error, built from the key, is raised as a TypeError.
  const std::string description =
      platform::WideToUtf8(vbscript::ScriptError(vbscript::err::kNoSuchMember, TextAt(context, 1)).Description());
  ThrowAtScriptLine(context, DUK_ERR_TYPE_ERROR, description.c_str());
}

void DefineJobAccessors(duk_context* context, duk_idx_t target) {
  // Made absolute, because each property pushes values above the target.
  target = duk_normalize_index(context, target);
  const auto properties = JobProperties();
  for (std::size_t i = 0; i < properties.size(); ++i) {
    PushText(context, properties[i].name);
    // The getter takes no arguments and the setter one; both carry the table index as magic.
    duk_push_c_function(context, &GetJobProperty, 0);
    duk_set_magic(context, -1, static_cast<duk_int_t>(i));
    duk_push_c_function(context, &PutJobProperty, 1);
    duk_set_magic(context, -1, static_cast<duk_int_t>(i));
    // Enumerable and not configurable, so a script cannot delete or redefine the accessors.
    duk_def_prop(context, target,
                 DUK_DEFPROP_HAVE_GETTER | DUK_DEFPROP_HAVE_SETTER | DUK_DEFPROP_SET_ENUMERABLE |
                     DUK_DEFPROP_CLEAR_CONFIGURABLE);
  }
}

duk_ret_t Alert(duk_context* context) {
  // Only the first argument is shown; with none, the box is empty.
  const std::wstring text = duk_get_top(context) > 0 ? TextAt(context, 0) : std::wstring();
  const auto shown = std::chrono::steady_clock::now();
  platform::MessageBoxW(nullptr, text, kAlertTitle, platform::MB_OK);
  // The time the user took is not the script's.
  EngineOf(context).AllowFor(std::chrono::steady_clock::now() - shown);
  return 0;
}

// Runs on the engine's own stack, where errors of the engine are caught.
duk_ret_t DefineItem(duk_context* context, void* flags) {
  // [name]
  const bool globalMembers = (*static_cast<platform::DWORD*>(flags) & SCRIPTITEM_GLOBALMEMBERS) != 0;
  // The proxy's target holds the accessors. Its handler traps only set, so reading an unknown name
  // gives undefined while writing one throws.
  duk_push_object(context);
  DefineJobAccessors(context, -1);
  duk_push_object(context);
  duk_push_c_function(context, &SetJobInfoMember, 4);
  duk_put_prop_string(context, -2, "set");
  // Takes the target and handler off the stack and leaves the proxy for the global below.
  duk_push_proxy(context, 0);
  // The global is named by the item name, the call's only argument, at index 0.
  duk_put_global_string(context, duk_require_string(context, 0));
  if (globalMembers) {
    // With global members, the accessors go straight on the global object without the proxy, so
    // unknown names written there become ordinary globals.
    duk_push_global_object(context);
    DefineJobAccessors(context, -1);
    duk_pop(context);
  }
  return 0;
}

duk_ret_t DefineHostFunctions(duk_context* context, void*) {
  duk_push_c_function(context, &Alert, DUK_VARARGS);
  duk_put_global_string(context, "alert");
  duk_get_global_string(context, "Duktape");
  // Installed as the errThrow hook, so thrown values note the script line before they unwind.
  duk_push_c_function(context, &NoteThrow, 1);
  duk_put_prop_string(context, -2, "errThrow");
  duk_pop(context);
  return 0;
}

}  // namespace

// Outside a run there is no clock, and both hooks answer false.
duk_bool_t velloran_duktape_timed_out(void* engine) { return static_cast<JscriptEngine*>(engine)->TimedOut(); }

duk_bool_t velloran_duktape_work(void* engine, duk_size_t units) {
  return static_cast<JscriptEngine*>(engine)->Spend(units);
}

// Destroys any heap, so the engine may be destroyed in any state.
JscriptEngine::~JscriptEngine() { Close(); }

platform::HRESULT JscriptEngine::SetScriptSite(IActiveScriptSite* site) {
  // Kept, not owned.
  site_ = site;
  return platform::S_OK;
}

platform::HRESULT JscriptEngine::InitNew() {
  // A repeated InitNew drops the old heap along with everything defined and parsed on it.
  Close();
  heap_ = duk_create_heap(&AllocateBlock, &ReallocateBlock, &FreeBlock, this, &Fatal);
  if (heap_ == nullptr) return E_FAIL;
  // The safe call leaves one result, which is popped.
  if (duk_safe_call(heap_, &DefineHostFunctions, nullptr, 0, 1) != DUK_EXEC_SUCCESS) return E_FAIL;
  duk_pop(heap_);
  return platform::S_OK;
}

platform::HRESULT JscriptEngine::AddNamedItem(const std::wstring& name, platform::DWORD flags) {
  if (heap_ == nullptr) return E_UNEXPECTED;
  // Kept for Job(): a later AddNamedItem replaces the name that every job accessor looks up.
  itemName_ = name;
  PushText(heap_, name);
  // The name is the call's one argument; the flags travel by address for DefineItem to read.
  const duk_int_t result = duk_safe_call(heap_, &DefineItem, &flags, 1, 1);
  duk_pop(heap_);
  return result == DUK_EXEC_SUCCESS ? platform::S_OK : E_FAIL;
}

platform::HRESULT JscriptEngine::ParseScriptText(const std::wstring& code, platform::EXCEPINFO*) {
  if (heap_ == nullptr) return E_UNEXPECTED;
  // The stack is emptied so the compiled function is its only value, which SetScriptState calls.
  duk_set_top(heap_, 0);
  parsed_ = false;
  const std::string utf8 = platform::WideToUtf8(code);
  duk_push_string(heap_, "script");
  // "script" serves as the file name, and flags 0 compile global code. A non-zero answer leaves
  // the error on top, where Report reads it.
  if (duk_pcompile_lstring_filename(heap_, 0, utf8.data(), utf8.size()) != 0) {
    Report(false);
    duk_set_top(heap_, 0);
    return SCRIPT_E_REPORTED;
  }
  parsed_ = true;
  return platform::S_OK;
}

platform::HRESULT JscriptEngine::SetScriptState(ScriptState state) {
  // Started and Uninitialized are accepted and do nothing.
  if (state != ScriptState::Connected) return platform::S_OK;
  if (heap_ == nullptr || !parsed_) return E_UNEXPECTED;
  // The call consumes the compiled function, so a second run needs a new parse.
  parsed_ = false;
  // From here, allocations are refused after the limit and work is counted against it.
  clock_.emplace(timeLimit_);
  // Cleared so that a note from an earlier run cannot place this run's error.
  thrownLine_ = 0;
  const duk_int_t result = duk_pcall(heap_, 0);
  // Read while the clock still exists; once it is reset, TimedOut always answers false.
  const bool timedOut = TimedOut();
  // The error is read with the allocator open again.
  clock_.reset();
  if (result != DUK_EXEC_SUCCESS) Report(true, timedOut);
  duk_set_top(heap_, 0);
  return platform::S_OK;
}

platform::HRESULT JscriptEngine::Close() {
  if (heap_ != nullptr) duk_destroy_heap(heap_);
  heap_ = nullptr;
  parsed_ = false;
  return platform::S_OK;
}

IJob* JscriptEngine::Job() {
  IJob* job = nullptr;
  // Any answer but S_OK from the site counts as no job.
  if (site_ == nullptr || site_->GetItemInfo(itemName_, SCRIPTINFO_IUNKNOWN, &job) != platform::S_OK) return nullptr;
  return job;
}

bool JscriptEngine::TimedOut() const { return clock_ && clock_->Expired(); }

bool JscriptEngine::Spend(std::size_t units) { return clock_ && clock_->Count(units); }

void* JscriptEngine::Allocate(std::size_t size) {
  // Written as a subtraction so the sum cannot wrap: with 255 MiB counted, a 2 MiB request is
  // refused. After the time is up, nothing more is given.
  if (size > kMemoryBound - allocated_ || TimedOut()) return nullptr;
  auto* header = static_cast<BlockHeader*>(std::malloc(sizeof(BlockHeader) + size));
  if (header == nullptr) return nullptr;
  header->size = size;
  allocated_ += size;
  // The caller's block starts after the header and is aligned for any type.
  return header + 1;
}

void* JscriptEngine::Reallocate(void* block, std::size_t size) {
  if (block == nullptr) return Allocate(size);
  auto* header = static_cast<BlockHeader*>(block) - 1;
  const std::size_t old = header->size;
  // Only growth is checked; shrinking always goes through, even after the time is up.
  if (size > old && (size - old > kMemoryBound - allocated_ || TimedOut())) return nullptr;
  auto* moved = static_cast<BlockHeader*>(std::realloc(header, sizeof(BlockHeader) + size));
  // On failure, realloc leaves the old block in place, and it stays counted.
  if (moved == nullptr) return nullptr;
  moved->size = size;
  // For example, with 1000 bytes counted and a block grown from 100 to 300, the count becomes
  // 1200.
  allocated_ = allocated_ - old + size;
  return moved + 1;
}

void JscriptEngine::Free(void* block) {
  if (block == nullptr) return;
  auto* header = static_cast<BlockHeader*>(block) - 1;
  allocated_ -= header->size;
  std::free(header);
}

void JscriptEngine::Report(bool running, bool timedOut) {
  // [... error]
  duk_int_t number = thrownLine_;
  if (duk_is_object(heap_, -1)) {
    duk_get_prop_string(heap_, -1, "lineNumber");
    number = duk_get_int_default(heap_, -1, number);
    duk_pop(heap_);
  }
  // lineNumber is 1-based and the report 0-based, so 12 becomes 11; none or 0 gives 0.
  const std::uint32_t line = number > 0 ? static_cast<std::uint32_t>(number - 1) : 0;
  std::wstring description = TextAt(heap_, -1);
  // A timed-out run reports the limit's text and E_ABORT instead of the engine's message.
  if (timedOut) description = vbscript::TimeLimitText(timeLimit_);
  // Without a site, the error is dropped.
  if (site_ == nullptr) return;
  // The column is always 0.
  ScriptErrorReport report(line, 0, running ? kRuntimeSource : kCompileSource, description,
                           timedOut ? E_ABORT : SCRIPT_E_REPORTED);
  site_->OnScriptError(report);
}
