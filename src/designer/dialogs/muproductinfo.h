#pragma once

#include <QtGlobal>

// What the about box says of the product; one place for the release facts.
namespace MUProductInfo {

constexpr char kName[] = "Murel";
constexpr char kVersion[] = "2.7.0";
// Year, month and day, separated by points.
constexpr char kReleaseDate[] = "2019.07.05";
constexpr char kCopyright[] = "Copyright (C) 2019 Orvik. All rights reserved.";
constexpr char kHomepage[] = "https://murel.app";
constexpr char kSupportForum[] = "https://community.murel.app";
// The credits page in the host's resource folder, and the largest one shown.
constexpr char kCreditsPath[] = "/resources/credits.html";
constexpr qint64 kMaxCreditsBytes = 30000;

} // namespace MUProductInfo
