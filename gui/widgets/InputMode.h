#pragma once
// Asks the input method for hiragana input while a control has the focus.
// Where the platform has no such call it does nothing.
class QWidget;

namespace homeplan {

// Installs a focus watcher on `w` that switches the input method to
// hiragana each time `w` receives the focus.
void RequestHiraganaOnFocus(QWidget* w);

} // namespace homeplan
