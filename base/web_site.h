#pragma once
// The product's web page: the Help menu opens it and shows it as the item's help text.
inline constexpr const char* kWebSiteAddress = "https://velloran.example/";
