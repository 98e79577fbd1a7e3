#pragma once

#include <QIcon>

// The tool's icon from the desktop's icon theme, where the package installs it; from the
// program's own resources when it runs from a build folder.
QIcon windowIcon();
