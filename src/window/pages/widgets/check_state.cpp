/*
 * Converts between a check box's Qt state and its device code. A code is checked against the range
 * 0 to 2 before it is used as an array index.
 */
#include "window/pages/widgets/check_state.h"

#include <QCheckBox>

int checkStateCode(const QCheckBox* box) {
    switch (box->checkState()) {
    case Qt::Checked:
        return 1;
    case Qt::PartiallyChecked:
        return 2;
    case Qt::Unchecked:
        break;
    }
    return 0;
}

bool setCheckStateCode(QCheckBox* box, int code) {
    // Indexed by device code: 0 Unchecked, 1 Checked, 2 PartiallyChecked.
    static constexpr Qt::CheckState kStates[] = {Qt::Unchecked, Qt::Checked, Qt::PartiallyChecked};
    if (code < 0 || code > 2)
        return false;
    box->setCheckState(kStates[code]);
    return true;
}
