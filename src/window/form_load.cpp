/*
 * Start-up settings for the window. It fills the CRC tables and the port list, then selects a
 * fixed default item in each line setting and device combo. Finally it picks the first port found,
 * if there is one.
 */
#include "window/main_window.h"

#include "window/connection/connection.h"
#include "window/connection/transmitter.h"

#include <QComboBox>

void MainWindow::Form_Load() {
    tx_->crcTables = crcTablesFromLists();
    connection_->fillPortList();

    // Each pair is a combo and the index it starts at; these indices are list positions, not
    // values.
    const std::pair<QComboBox*, int> defaults[] = {
        {ui_.Combo1, 6},  {ui_.Combo2, 6},  {ui_.Combo3, 3},    {ui_.Combo4, 0},  {ui_.Combo5, 0},
        {ui_.Combo11, 2}, {ui_.Combo13, 3}, {ui_.Combo14, 0},   {ui_.Combo15, 0}, {ui_.Combo6, 3},
        {ui_.Combo7, 0},  {ui_.Combo8, 0},  {ui_.Combo10_2, 2}, {ui_.Combo12, 0}};
    for (const auto& [list, item] : defaults)
        list->setCurrentIndex(item);

    // With no port found the list simply stays without a selection.
    ui_.Combo9->setCurrentIndex(ui_.Combo9->count() > 0 ? 0 : -1);
}
