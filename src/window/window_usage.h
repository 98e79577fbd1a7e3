#pragma once

#include <QString>

// What `tarvex --help` prints: the window's options and the environment it reads. Made without
// a display, before the application exists.
namespace window_usage {

QString text();

} // namespace window_usage
