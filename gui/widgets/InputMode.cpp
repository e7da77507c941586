#include "gui/widgets/InputMode.h"

#include <QEvent>
#include <QObject>
#include <QWidget>

#ifdef _WIN32
// <windows.h> first: <imm.h> needs its types (a block of its own, so that
// sorting the includes keeps the order).
#include <windows.h>

#include <imm.h>
#endif

namespace homeplan {

namespace {

class HiraganaOnFocus : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::FocusIn) {
#ifdef _WIN32
            auto* w = static_cast<QWidget*>(o);
            HWND hwnd = reinterpret_cast<HWND>(w->window()->winId());
            if (HIMC imc = ImmGetContext(hwnd)) {
                ImmSetOpenStatus(imc, TRUE);
                ImmSetConversionStatus(imc, IME_CMODE_NATIVE | IME_CMODE_FULLSHAPE,
                                       IME_SMODE_PHRASEPREDICT);
                ImmReleaseContext(hwnd, imc);
            }
#else
            (void)o;
#endif
        }
        return false;
    }
};

} // namespace

void RequestHiraganaOnFocus(QWidget* w) {
    w->setAttribute(Qt::WA_InputMethodEnabled, true);
    w->installEventFilter(new HiraganaOnFocus(w));
}

} // namespace homeplan
