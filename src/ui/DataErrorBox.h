#pragma once

class EDatabaseError;
class QWidget;

// Shows a failed data operation to the user: a record refused by the register's rules as the program's warning
// box (caption "Atenção", button "Entendido"), any other error in the toolkit's standard error box.
void ShowDataError(const EDatabaseError& error, QWidget* parent = nullptr);
