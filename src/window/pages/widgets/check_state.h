#pragma once

class QCheckBox;

// Check boxes carry the states that devices send and receive: 0 clear, 1 ticked, 2 greyed. Qt
// numbers them differently (Unchecked 0, PartiallyChecked 1, Checked 2); this is the one place
// that converts.
int checkStateCode(const QCheckBox* box);

// Sets the state from its code; a code that is not 0, 1 or 2 leaves the box as it was.
bool setCheckStateCode(QCheckBox* box, int code);
