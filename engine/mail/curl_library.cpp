#include "engine/mail/curl_library.h"

#include "base/libraryloader.h"

namespace {

// The run-time name of the library the build compiles against (libcurl4-openssl-dev).
constexpr wchar_t kCurlLibraryName[] = L"libcurl.so.4";

template <typename Function>
void Find(LibraryLoader& library, const char* name, Function& into) {
  into = reinterpret_cast<Function>(library.GetProcAddress(name));
}

CurlLibrary Load(LibraryLoader& library) {
  CurlLibrary curl{};
  Find(library, "curl_global_init", curl.globalInit);
  Find(library, "curl_easy_init", curl.easyInit);
  Find(library, "curl_easy_cleanup", curl.easyCleanup);
  Find(library, "curl_easy_setopt", curl.easySetopt);
  Find(library, "curl_easy_getinfo", curl.easyGetinfo);
  Find(library, "curl_easy_perform", curl.easyPerform);
  Find(library, "curl_easy_strerror", curl.easyStrerror);
  Find(library, "curl_slist_append", curl.slistAppend);
  Find(library, "curl_slist_free_all", curl.slistFreeAll);
  Find(library, "curl_url", curl.url);
  Find(library, "curl_url_cleanup", curl.urlCleanup);
  Find(library, "curl_url_set", curl.urlSet);
  // Each connection keeps its own state, so runs on several threads at once never share any.
  curl.globalInit(CURL_GLOBAL_DEFAULT);
  return curl;
}

}  // namespace

const CurlLibrary& Curl() {
  // Kept loaded for the rest of the process: connections may be open on any thread.
  static LibraryLoader* const library = new LibraryLoader(kCurlLibraryName);
  static const CurlLibrary curl = Load(*library);
  return curl;
}
