// The line-limited memo: displayed lines, the cut after the last allowed
// line whatever put the text in, and the folded-break characters.
#include "core/masters/ConfFile.h"
#include "core/plan/PlanInHand.h"
#include "gui/sheets/Sheet1Editor.h"
#include "gui/sheets/WeeklyGridEditor.h"
#include "gui/widgets/FormControls.h"
#include "gui/widgets/LimitedMemo.h"

#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>

namespace {

QString U(const char* s) {
    return QString::fromUtf8(s);
}

// Lines(1, 3, true) is "1\n2\n3\n", the form a cut to three lines leaves; without the trailing
// break it is the form used as input.
QString Lines(int from, int to, bool trailingBreak) {
    QStringList l;
    for (int i = from; i <= to; ++i)
        l << QString::number(i);
    return l.join(QLatin1Char('\n')) + (trailingBreak ? QStringLiteral("\n") : QString());
}

// A window holding one memo, as the editors hold theirs.
struct MemoHost {
    // A limit of 0 means no limit, which the tests use to measure how a text wraps. With show
    // false the window stays hidden and the memo gets no focus. The window is the memo's parent
    // and deletes it.
    MemoHost(int w, int h, int fontPx, int maxLines, bool folds = false, bool show = true) {
        memo = new LimitedMemo(&window, QStringLiteral("Memo"), 4, 4, w, h,
                               homeplan::GothicFont(fontPx), maxLines, folds);
        window.resize(w + 8, h + 8);
        if (show) {
            window.show();
            memo->setFocus();
        }
    }
    QWidget window;
    LimitedMemo* memo;
};

// Types text key by key; characters beyond ASCII come as the key events an
// input method sends once it has committed them.
void TypeText(QWidget* w, const QString& text) {
    for (QChar c : text) {
        // A break has to arrive as a real Return key, since pressing Enter on the last allowed
        // line is one of the cases tested.
        if (c == QLatin1Char('\n')) {
            QTest::keyClick(w, Qt::Key_Return);
        } else {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(w, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(w, &release);
        }
    }
}

enum class Source { Program, Paste, Typing };

// Program replaces the whole text, while Paste and Typing add to the end of what is there. In an
// empty memo all three should therefore give the same result.
void PutText(LimitedMemo* m, Source source, const QString& text) {
    switch (source) {
    case Source::Program:
        m->setPlainText(text);
        break;
    case Source::Paste:
        QApplication::clipboard()->setText(text);
        m->moveCursor(QTextCursor::End);
        m->paste();
        break;
    case Source::Typing:
        m->moveCursor(QTextCursor::End);
        TypeText(m, text);
        break;
    }
}

struct CutCase {
    const char* what;
    int width, height, fontPx, maxLines;
    Source source;
    QString input;
    QString expected;
};

} // namespace

TEST(LimitedMemo, KeepsAtMostItsLinesWhateverPutTheTextIn) {
    // In "a\n\n\nb" with three lines allowed, "a" and the two empty lines fill the limit and "b"
    // is the fourth, so "a\n\n\n" is left. In "a\nb\nc\nde" the "d" opens a fourth line and is
    // removed, then "e" lands in the same place and goes too.
    const CutCase cases[] = {
        {"ten pasted lines, five allowed", 681, 65, 13, 5, Source::Paste, Lines(1, 10, false),
         Lines(1, 5, true)},
        {"twelve lines set by the program, eight allowed", 115, 100, 12, 8, Source::Program,
         Lines(1, 12, false), Lines(1, 8, true)},
        {"twelve pasted lines, five allowed (last row)", 115, 68, 12, 5, Source::Paste,
         Lines(1, 12, false), Lines(1, 5, true)},
        {"the empty last line does not count", 115, 100, 12, 2, Source::Program, U("a\nb\n"),
         U("a\nb\n")},
        {"empty lines inside the text count", 681, 41, 13, 3, Source::Program, U("a\n\n\nb"),
         U("a\n\n\n")},
        {"Enter at the end of the 8th line, then a letter", 115, 100, 12, 8, Source::Typing,
         Lines(1, 8, false) + U("\nx"), Lines(1, 8, true)},
        {"a fresh line typed after the limit vanishes letter by letter", 681, 41, 13, 3,
         Source::Typing, U("a\nb\nc\nde"), U("a\nb\nc\n")},
        {"text within the limit stays as it is", 115, 100, 12, 8, Source::Typing, U("あいう\nえお"),
         U("あいう\nえお")},
    };
    for (const CutCase& c : cases) {
        SCOPED_TRACE(c.what);
        MemoHost host(c.width, c.height, c.fontPx, c.maxLines);
        PutText(host.memo, c.source, c.input);
        EXPECT_EQ(host.memo->toPlainText(), c.expected);
        // Not an equality, because the text that stays within the limit has fewer lines than
        // allowed.
        EXPECT_LE(host.memo->displayedLineCount(), c.maxLines);
    }
}

TEST(LimitedMemo, CountsWrappedLinesAndCutsALongParagraphAfterTheLastAllowedOne) {
    // One paragraph of Japanese text that wraps over many displayed lines.
    QString paragraph;
    for (int i = 0; i < 12; ++i)
        paragraph += U("利用者の生活の意向を記入します。");

    struct Case {
        const char* what;
        int width, height, fontPx, maxLines;
        Source source;
    };
    const Case cases[] = {
        {"sheet (1) row 3, set by the program", 681, 41, 13, 3, Source::Program},
        {"sheet (2) column 6, set by the program", 160, 100, 12, 8, Source::Program},
        {"sheet (2) column 6, pasted", 160, 100, 12, 8, Source::Paste},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A memo of the same size and font but without a limit shows how the text wraps by itself.
        // It serves as the measure for the limited one.
        MemoHost unlimited(c.width, c.height, c.fontPx, 0);
        unlimited.memo->setPlainText(paragraph);
        // If the paragraph fitted, nothing would be cut and the checks below would prove nothing.
        ASSERT_GT(unlimited.memo->displayedLineCount(), c.maxLines) << "the paragraph must wrap";

        MemoHost host(c.width, c.height, c.fontPx, c.maxLines);
        PutText(host.memo, c.source, paragraph);
        const QString kept = host.memo->toPlainText();
        EXPECT_EQ(host.memo->displayedLineCount(), c.maxLines);
        // A cut inside a wrapped paragraph adds no break, so the kept text is a plain prefix. Its
        // length can then be used to take one character more from the paragraph.
        ASSERT_TRUE(paragraph.startsWith(kept));
        // Nothing that would still fit was cut: one more character starts a
        // new displayed line.
        unlimited.memo->setPlainText(paragraph.left(kept.size() + 1));
        EXPECT_EQ(unlimited.memo->displayedLineCount(), c.maxLines + 1);
    }
}

// A long unbroken run of half-width letters, set, pasted or typed: the memo
// keeps exactly what its lines hold, as it does for a short text (what the
// lines cannot hold is dropped before the text is laid out).
TEST(LimitedMemo, AVeryLongRunOfLettersKeepsWhatTheLinesHold) {
    const QString run(1024 * 1024, QLatin1Char('a'));
    // What a short run keeps: all the lines hold.
    MemoHost shortRun(160, 100, 12, 8);
    shortRun.memo->setPlainText(run.left(4096));
    const QString holds = shortRun.memo->toPlainText();
    ASSERT_LT(holds.size(), 4096);
    for (const Source source : {Source::Program, Source::Paste}) {
        SCOPED_TRACE(static_cast<int>(source));
        MemoHost host(160, 100, 12, 8);
        if (source == Source::Program)
            homeplan::SetControlText(host.memo, run); // as loading a plan sets it
        else
            PutText(host.memo, source, run);
        EXPECT_EQ(host.memo->toPlainText(), holds);
        EXPECT_EQ(host.memo->displayedLineCount(), 8);
        // The note counts what the whole text lost.
        ASSERT_NE(host.memo->cutNote(), nullptr);
        EXPECT_EQ(host.memo->textBeforeCut().size(), run.size());
        EXPECT_TRUE(host.memo->cutNote()->findChild<QLabel*>()->text().contains(
            QString::number(run.size() - holds.size())));
    }
}

TEST(LimitedMemo, CountsLinesOfAMemoThatWasNeverShownAsItWillShowThem) {
    // Loading fills the editors while they are hidden.
    QString paragraph;
    for (int i = 0; i < 6; ++i)
        paragraph += U("短期目標を記入する。");
    // No limit, no folding, and not shown.
    MemoHost hidden(115, 100, 12, 0, false, false);
    hidden.memo->setPlainText(paragraph);
    // Both values are taken before the window is shown and compared afterwards. If the hidden memo
    // wrapped at another width, a text cut during loading would be cut in the wrong place.
    const int hiddenCount = hidden.memo->displayedLineCount();
    const QString hiddenFirst = hidden.memo->firstDisplayedLine();
    EXPECT_GT(hiddenCount, 1);
    hidden.window.show();
    EXPECT_EQ(hidden.memo->displayedLineCount(), hiddenCount);
    EXPECT_EQ(hidden.memo->firstDisplayedLine(), hiddenFirst);

    // The limit has to act on a hidden memo as well, without waiting for it to be shown.
    MemoHost limited(115, 100, 12, 3, false, false);
    limited.memo->setPlainText(paragraph);
    EXPECT_EQ(limited.memo->displayedLineCount(), 3);
}

TEST(LimitedMemo, FirstDisplayedLineIsTheFirstWrappedLine) {
    MemoHost host(529, 20, 13, 0);
    // Here a break ends the first line, and the returned text does not include it.
    host.memo->setPlainText(U("要介護２\n二行目"));
    EXPECT_EQ(host.memo->firstDisplayedLine(), U("要介護２"));

    host.memo->setPlainText(QString(100, QChar(0x3042))); // あ x 100 wraps
    // The wrap column depends on the font, so only loose bounds are checked: more than 10
    // characters, fewer than the whole 100.
    const QString first = host.memo->firstDisplayedLine();
    EXPECT_GT(first.size(), 10);
    EXPECT_LT(first.size(), 100);
    EXPECT_EQ(first, QString(first.size(), QChar(0x3042)));

    // An empty memo has no displayed line at all, although its document still holds one empty
    // block.
    host.memo->clear();
    EXPECT_EQ(host.memo->firstDisplayedLine(), QString());
    EXPECT_EQ(host.memo->displayedLineCount(), 0);
}

TEST(LimitedMemo, DoesNotCutWhileTheInputMethodIsComposing) {
    MemoHost host(681, 41, 13, 2);
    host.memo->setPlainText(U("一行目\n二行目"));
    host.memo->moveCursor(QTextCursor::End);

    // The input method commits a line break and a character and goes on
    // composing: the text stays until the composition ends.
    QInputMethodEvent composing(U("さん"), {});
    composing.setCommitString(U("\n三"));
    QCoreApplication::sendEvent(host.memo, &composing);
    EXPECT_EQ(host.memo->toPlainText(), U("一行目\n二行目\n三"));

    // An event with neither composed nor committed text ends the composition. Only now is the
    // third line cut: "三" goes, and the break after the second line stays.
    QInputMethodEvent done;
    done.setCommitString(QString());
    QCoreApplication::sendEvent(host.memo, &done);
    EXPECT_EQ(host.memo->toPlainText(), U("一行目\n二行目\n"));
}

TEST(LimitedMemo, FoldingMemosTurnBackslashAndYenIntoTheFullWidthYen) {
    struct Case {
        const char* what;
        bool folds;
        Source source;
        QString input;
        QString expected;
    };
    // One character replaces one character, so the text keeps its length and the cursor position
    // stays meaningful. The last case has folding off and must come back unchanged.
    const Case cases[] = {
        {"yen sign set by the program", true, Source::Program, U("自己負担¥500"),
         U("自己負担￥500")},
        {"backslash set by the program", true, Source::Program, U("a\\b\\"), U("a￥b￥")},
        {"backslash typed", true, Source::Typing, U("c:\\x"), U("c:￥x")},
        {"both pasted", true, Source::Paste, U("¥\\"), U("￥￥")},
        {"the full-width yen stays", true, Source::Program, U("￥100"), U("￥100")},
        {"a memo stored as it is keeps them", false, Source::Program, U("a\\b¥"), U("a\\b¥")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoHost host(681, 65, 13, 5, c.folds);
        PutText(host.memo, c.source, c.input);
        EXPECT_EQ(host.memo->toPlainText(), c.expected);
    }
    // Typing goes on after the replaced character.
    MemoHost host(681, 65, 13, 5, true);
    // "1\2" becomes "1￥2" while it is typed. If the replacement moved the cursor, the "3" would
    // not land at the end.
    PutText(host.memo, Source::Typing, U("1\\2"));
    QTest::keyClicks(host.memo, QStringLiteral("3"));
    EXPECT_EQ(host.memo->toPlainText(), U("1￥23"));
}

// After a cut the memos of the editors show their first line again, whether a
// paste ran past the limit or Enter was pressed on the last allowed line.
// (Sheet (2)'s boxes have no limit: they grow with their texts.)
TEST(LimitedMemo, TheEditorsMemosShowTheirFirstLineAfterACut) {
    homeplan::PlanInHand plan;
    homeplan::AppSettingsData settings;
    Sheet1Editor sheet1(plan, settings);
    WeeklyGridEditor weekly(plan, settings);
    struct Case {
        QWidget* window;
        const char* memo;
    } cases[] = {{&sheet1, "Memo_2"}, {&weekly, "Memo1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.memo);
        c.window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(c.window));
        auto* memo = homeplan::FindControl<LimitedMemo>(c.window, QString::fromLatin1(c.memo));
        ASSERT_NE(memo, nullptr);
        const int limit = memo->maxLines();
        auto firstLineShows = [memo] {
            QApplication::processEvents();
            return memo->cursorRect(QTextCursor(memo->document())).top() >= 0 &&
                   memo->verticalScrollBar()->value() == 0;
        };
        memo->setFocus();
        PutText(memo, Source::Paste, Lines(1, limit + 3, false));
        EXPECT_EQ(memo->toPlainText(), Lines(1, limit, true));
        EXPECT_TRUE(firstLineShows()) << "paste";

        memo->clear();
        PutText(memo, Source::Typing, Lines(1, limit, false) + U("\n"));
        EXPECT_EQ(memo->toPlainText(), Lines(1, limit, true));
        EXPECT_TRUE(firstLineShows()) << "Enter";
        c.window->hide();
    }
}

// A paste past the limit keeps what fits and says so in a note under the
// memo, which offers the whole text to copy or the memo as it was.
TEST(LimitedMemo, ACutPasteIsNotedWithTheWholeTextOffered) {
    homeplan::PlanInHand plan;
    homeplan::AppSettingsData settings;
    Sheet1Editor sheet1(plan, settings);
    sheet1.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet1));
    auto* memo = homeplan::FindControl<LimitedMemo>(&sheet1, QStringLiteral("Memo_4"));
    ASSERT_NE(memo, nullptr);
    memo->setFocus();
    PutText(memo, Source::Typing, U("訪問介護"));
    EXPECT_EQ(memo->cutNote(), nullptr) << "text that fits is not noted";

    const QString pasted = U("\n") + Lines(1, memo->maxLines() + 4, false);
    PutText(memo, Source::Paste, pasted);
    const QString kept = memo->toPlainText();
    ASSERT_LT(kept.size(), U("訪問介護").size() + pasted.size());
    QFrame* note = memo->cutNote();
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(note->window(), &sheet1);
    EXPECT_GE(note->y(), memo->geometry().bottom()) << "under the memo";
    const QString whole = U("訪問介護") + pasted;
    const qsizetype leftOut = QString(whole).remove(QLatin1Char('\n')).size() -
                              QString(kept).remove(QLatin1Char('\n')).size();
    auto* text = note->findChild<QLabel*>(QStringLiteral("CutNoteText"));
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->text().contains(U("%1 文字").arg(leftOut))) << text->text().toStdString();

    auto* copy = note->findChild<QToolButton*>(QStringLiteral("BtnCutCopy"));
    auto* restore = note->findChild<QToolButton*>(QStringLiteral("BtnCutRestore"));
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(restore, nullptr);
    QApplication::clipboard()->clear();
    QTest::mouseClick(copy, Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text(), whole);
    EXPECT_EQ(memo->toPlainText(), kept) << "copying leaves the memo";
    QTest::mouseClick(restore, Qt::LeftButton);
    EXPECT_EQ(memo->toPlainText(), U("訪問介護"));
    EXPECT_FALSE(note->isVisible());

    // Typed past the last line: noted too, and closed with ×.
    PutText(memo, Source::Typing, U("\n") + Lines(1, memo->maxLines(), false));
    ASSERT_TRUE(note->isVisible());
    auto* close = note->findChild<QToolButton*>(QStringLiteral("BtnCutClose"));
    ASSERT_NE(close, nullptr);
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_FALSE(note->isVisible());
}
