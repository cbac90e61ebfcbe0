#pragma once

// The product's name, the title of the messages that reading and writing
// projects and packages show.
inline constexpr char kProductName[] = "Murel";
