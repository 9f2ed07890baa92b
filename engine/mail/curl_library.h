#pragma once
// The mail transport's library, loaded the first time a mail is sent: programs that never send
// mail (the machine tool, above all, which runs once for every print) do not pay at each start
// for mapping it and the many libraries it brings.
#include <curl/curl.h>

struct CurlLibrary {
  decltype(&curl_global_init) globalInit;
  decltype(&curl_easy_init) easyInit;
  decltype(&curl_easy_cleanup) easyCleanup;
  decltype(&curl_easy_setopt) easySetopt;
  decltype(&curl_easy_getinfo) easyGetinfo;
  decltype(&curl_easy_perform) easyPerform;
  decltype(&curl_easy_strerror) easyStrerror;
  decltype(&curl_slist_append) slistAppend;
  decltype(&curl_slist_free_all) slistFreeAll;
  decltype(&curl_url) url;
  decltype(&curl_url_cleanup) urlCleanup;
  decltype(&curl_url_set) urlSet;
};

// The library with its process-wide set-up done, loaded once. Throws Exception "Unable to load
// library ..." when it is not installed; a later call tries again.
const CurlLibrary& Curl();
