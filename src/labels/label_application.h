#pragma once

#include <QCoreApplication>
#include <memory>

// Labels are drawn with fonts, which need a Gui application; a program that runs on machines
// without a display makes one on the "offscreen" platform unless a platform is chosen.
namespace label_application {

std::unique_ptr<QCoreApplication> make(int& argc, char** argv);

} // namespace label_application
