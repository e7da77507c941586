#pragma once
// A one-line box too narrow for its text shows the whole text as its
// tooltip; one whose text fits shows none.
class QLineEdit;

// Keeps the tooltip of `edit` so from now on, whoever sets its text.
void ShowWholeTextWhenCut(QLineEdit* edit);
