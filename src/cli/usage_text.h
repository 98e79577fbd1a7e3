#pragma once

#include <QString>

// What --help prints.
QString usageText();
