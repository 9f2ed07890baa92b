#pragma once
// The product's web page: the console's Help menu opens it, and mails the program sends name it.
inline constexpr const char* kWebSiteAddress = "https://velloran.example/";
