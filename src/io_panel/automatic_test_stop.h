#pragma once

struct Controls;

// Stops the automatic output test, as every write and the digital requests do before they send:
// its timer stops and its button reads "Auto test" again; the outputs' captions stay as they are.
void stopAutomaticTest(Controls& ui);

// Stops every timed sequence (the automatic test, Auto VO/AO and AI Auto read) and puts their
// buttons' captions back, as losing the port does: nothing drives an output until the technician
// starts it again.
void stopTimedSequences(Controls& ui);
