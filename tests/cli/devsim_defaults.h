#pragma once

// What the simulated device holds when it starts, as read-config --json --show-keys prints it.
inline constexpr char kDevsimConfiguration[] = R"({
  "id": "01",
  "model": "ESP32-Brelin_8DI_8DO_8AI_300V",
  "status": "0",
  "lorawan": {
    "devEui": "70B3D57ED0001234",
    "appEui": "70B3D57ED00006A2",
    "appKey": "2B7E151628AED2A6ABF7158809CF4F3C",
    "nwkSKey": "000102030405060708090A0B0C0D0E0F",
    "appSKey": "00112233445566778899AABBCCDDEEFF",
    "devAddr": "260B1A2F"
  },
  "node": {"appTxDutyCycle": 60000, "class": "C", "category": "Modbus RTU", "otaa": true,
           "adr": false, "appPort": 2, "txConfirm": true},
  "bridge": {
    "baud": 9600, "dataBits": 8, "parity": "n", "stopBits": 1,
    "rows": [
      {"enabled": true, "id": "01", "function": "04", "address": "0001", "count": "0002"},
      {"enabled": true, "id": "01", "function": "04", "address": "0001", "count": "0002"},
      {"enabled": false, "id": "01", "function": "04", "address": "0001", "count": "0002"},
      {"enabled": false, "id": "01", "function": "04", "address": "0001", "count": "0002"}
    ]
  }
})";

// Every setting changed from the above, keys shown: what a test writes and expects back.
inline constexpr char kChangedSettings[] = R"({
  "lorawan": {
    "devEui": "0011223344556677",
    "appEui": "8899AABBCCDDEEFF",
    "appKey": "FFEEDDCCBBAA99887766554433221100",
    "nwkSKey": "0F0E0D0C0B0A09080706050403020100",
    "appSKey": "A5A5A5A55A5A5A5AA5A5A5A55A5A5A5A",
    "devAddr": "01020304"
  },
  "node": {"appTxDutyCycle": 300000, "class": "A", "category": "SHT3X", "otaa": false,
           "adr": null, "appPort": 17, "txConfirm": false},
  "bridge": {
    "baud": 38400, "dataBits": 7, "parity": "e", "stopBits": 2,
    "rows": [
      {"enabled": false, "id": "0A", "function": "03", "address": "0100", "count": "0004"},
      {"enabled": null, "id": "F7", "function": "06", "address": "FFFF", "count": "1234"},
      {"enabled": true, "id": "02", "function": "01", "address": "0000", "count": "0008"},
      {"enabled": true, "id": "03", "function": "04", "address": "0010", "count": "0001"}
    ]
  }
})";
