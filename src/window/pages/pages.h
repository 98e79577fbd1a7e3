#pragma once

struct Controls;
class QWidget;

// The window's pages, each made with all its controls filled into `ui`.
QWidget* buildComPage(Controls& ui);
QWidget* buildTarvexPage(Controls& ui);
QWidget* buildBridgePage(Controls& ui);
QWidget* buildIoPage(Controls& ui);

// The traffic log and the shared value box below the pages.
QWidget* buildLogPanel(Controls& ui);
