#pragma once

class FuzzInput;
class MainWindow;

// Replies, in chunks as the line delivers them, to the receive handler under one request code.
void fuzzReceivePath(MainWindow& window, FuzzInput& input);

// Texts to the hex-text and number helpers, the check values, the frame builders and the
// composer.
void fuzzFrameTexts(MainWindow& window, FuzzInput& input);

// Stops the run with the input that broke `what`: libFuzzer keeps the input as a crash.
void require(bool holds, const char* what);
