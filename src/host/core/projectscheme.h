#pragma once

// The address scheme under which the editor's own pages (the canvas, the
// scene pictures, the media probe and preview) reach the files of an open
// project: an address names the
// project by a random part of its own, never by a folder, so that what a
// project's style sheet or script can read of an address tells it nothing
// of where the project lies.
namespace ProjectScheme {

inline constexpr char Name[] = "murel-project";
// The host of the document in which an HTML widget's own code runs: the
// code travels in the address's fragment, so the document holds nothing but
// the widget's own code.
inline constexpr char CodeHost[] = "code";

} // namespace ProjectScheme
