#pragma once

struct Controls;

// Stops the automatic output test, as every write and the digital requests do before they send:
// its timer stops and its button reads "Auto test" again; the outputs' captions stay as they are.
void stopAutomaticTest(Controls& ui);
