// The converter's window on the offscreen platform; message boxes are
// answered by the tests, the open dialog is filled in as a user would.
#include "convert/Ask.h"
#include "convert/ConverterWindow.h"
#include "convert/tests/TestFiles.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <cstdio>
#include <gtest/gtest.h>
#include <string_view>

using namespace dataconv;
using namespace dataconv::test;

namespace {

// Each test gets its own folder and window. The history of message boxes is shared by the whole
// program, so SetUp empties it before a test counts entries. oldCwd is taken at construction,
// before SetUp moves into the folder, and TearDown leaves the folder before TempDir removes it.
class DataconvWindow : public ::testing::Test {
  protected:
    TempDir dir;
    ConverterWindow form;
    QString oldCwd = QDir::currentPath();

    void SetUp() override {
        ask::History().clear();
        QDir::setCurrent(QString::fromStdString(dir.path().string()));
    }
    void TearDown() override { QDir::setCurrent(oldCwd); }

    // Clicks Button1 and picks `name` in the open dialog (empty: cancel).
    void ConvertByClick(const QString& name) {
        bool seen = false;
        // Set before the click, because the click doesn't return until the dialog closes. The
        // timer then fires inside the dialog's own event loop, where this code plays the user.
        QTimer::singleShot(0, [&] {
            seen = form.OpenDialog1->isVisible();
            if (name.isEmpty()) {
                form.OpenDialog1->reject();
                return;
            }
            form.OpenDialog1->selectFile(name);
            // accept is protected in QFileDialog but public in QDialog. The call is virtual, so
            // the file dialog's own version still runs.
            static_cast<QDialog*>(form.OpenDialog1)->accept(); // as the Open button does
        });
        form.Button1->click();
        // Without this check, a click that opened nothing would pass for a cancelled dialog.
        EXPECT_TRUE(seen) << "the open dialog was shown";
    }
};

TEST_F(DataconvWindow, LooksAsDesigned) {
    EXPECT_EQ(form.windowTitle(), QString::fromUtf8("計画書データ変換"));
    EXPECT_EQ(form.pos(), QPoint(336, 288));
    EXPECT_EQ(form.size(), QSize(280, 171));
    // This is the family asked for, whether or not it is installed; the face really used comes
    // from QFontInfo in the next test.
    EXPECT_EQ(form.font().family(), QString::fromUtf8("ＭＳ Ｐゴシック"));
    EXPECT_EQ(form.font().pixelSize(), 12);
    EXPECT_EQ(form.Button1->objectName(), "Button1");
    EXPECT_EQ(form.Button1->text(), QString::fromUtf8("変換　V.0.0 --> V.0.1"));
    EXPECT_EQ(form.Button1->geometry(), QRect(24, 48, 217, 25));
    EXPECT_EQ(form.Button2->text(), QString::fromUtf8("処理終了"));
    EXPECT_EQ(form.Button2->geometry(), QRect(24, 88, 217, 25));
    // The tests look for Qt widgets inside the dialog, and a native dialog would have none.
    EXPECT_TRUE(form.OpenDialog1->testOption(QFileDialog::DontUseNativeDialog));
}

// Where the designed Gothic face is missing, the window gets an IPA Gothic
// face in its place, not whatever the system falls back to.
TEST_F(DataconvWindow, FontResolvesToAnInstalledGothicFace) {
    const QString designed = QString::fromUtf8("ＭＳ Ｐゴシック");
    const QStringList installed = QFontDatabase::families();
    QString expected = designed;
    // Without the designed face the proportional IPAPGothic is expected first, then IPAGothic, and
    // with neither installed there is nothing to compare.
    if (!installed.contains(designed)) {
        expected.clear();
        for (const QString& face : {QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic")}) {
            if (installed.contains(face)) {
                expected = face;
                break;
            }
        }
        if (expected.isEmpty())
            GTEST_SKIP() << "neither the designed face nor an IPA Gothic face is installed";
    }
    form.show();
    EXPECT_EQ(QFontInfo(form.font()).family().toStdString(), expected.toStdString());
    EXPECT_EQ(QFontInfo(form.Button1->font()).family().toStdString(), expected.toStdString());
}

TEST_F(DataconvWindow, ConvertsTheChosenFileAndSaysHowMany) {
    WriteBytes(dir.file("plan.csv"), OldRecord().line() + "\r\n" + OldRecord().line() + "\r\n");
    ConvertByClick(QString::fromStdString(dir.file("plan.csv").string()));
    // In test mode a box is recorded in the history instead of waiting for a user, so one entry
    // means exactly one message.
    ASSERT_EQ(ask::History().size(), 1);
    EXPECT_EQ(ask::History()[0].kind, ask::Kind::Info);
    EXPECT_TRUE(ask::History()[0].text.contains(QString::fromUtf8("2 件")))
        << ask::History()[0].text.toStdString();
    EXPECT_EQ(CrLfLines(ReadBytes(dir.file("planNEW.csv"))).size(), 2u);
}

TEST_F(DataconvWindow, CancelDoesNothing) {
    WriteBytes(dir.file("plan.csv"), OldRecord().line() + "\r\n");
    ConvertByClick(QString());
    EXPECT_TRUE(ask::History().isEmpty());
    EXPECT_FALSE(std::filesystem::exists(dir.file("planNEW.csv")));
}

TEST_F(DataconvWindow, AsksBeforeReplacingAnOutput) {
    WriteBytes(dir.file("plan.csv"), OldRecord().line() + "\r\n");
    WriteBytes(dir.file("planNEW.csv"), "saved since\r\n");
    const QString path = QString::fromStdString(dir.file("plan.csv").string());

    // The answer must be queued first, since the question comes up during the click. A refusal
    // leaves one entry, the question, and the old bytes in place.
    ask::QueueAnswer(false);
    ConvertByClick(path);
    ASSERT_EQ(ask::History().size(), 1);
    EXPECT_EQ(ask::History()[0].kind, ask::Kind::Question);
    EXPECT_TRUE(ask::History()[0].text.contains("planNEW.csv"));
    EXPECT_EQ(ReadBytes(dir.file("planNEW.csv")), "saved since\r\n");

    // Emptied so that the second run counts from zero: the question, then the success message.
    ask::History().clear();
    ask::QueueAnswer(true);
    ConvertByClick(path);
    ASSERT_EQ(ask::History().size(), 2);
    EXPECT_EQ(ask::History()[1].kind, ask::Kind::Info);
    EXPECT_EQ(CrLfLines(ReadBytes(dir.file("planNEW.csv"))).size(), 1u);
}

TEST_F(DataconvWindow, ShortLineIsReportedAsAnError) {
    WriteBytes(dir.file("plan.csv"), OldRecord().line() + "\r\nx,y\r\n");
    ConvertByClick(QString::fromStdString(dir.file("plan.csv").string()));
    ASSERT_EQ(ask::History().size(), 1);
    EXPECT_EQ(ask::History()[0].kind, ask::Kind::Error);
    const QString text = ask::History()[0].text;
    EXPECT_TRUE(text.contains(QString::fromUtf8("2 行目")) &&
                text.contains(QString::fromUtf8("1 件")))
        << text.toStdString();
    EXPECT_FALSE(std::filesystem::exists(dir.file("planNEW.csv"))); // no partial output
}

TEST_F(DataconvWindow, EndButtonClosesTheWindow) {
    form.show();
    // A window that was never shown would also pass the last check, so it has to be visible first.
    ASSERT_TRUE(form.isVisible());
    form.Button2->click();
    EXPECT_FALSE(form.isVisible());
}

// The real question box answers with はい／いいえ.
TEST_F(DataconvWindow, TheQuestionBoxAnswersInJapanese) {
    QStringList buttons;
    // YesNo blocks until the box is answered, so the timer that reads the captions and clicks No
    // has to be waiting beforehand.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        for (QAbstractButton* b : box->buttons())
            buttons << b->text();
        box->button(QMessageBox::No)->click();
    });
    // Only this call shows a real box. The mode is global, so it goes back on at once for the
    // tests that follow.
    ask::SetTestMode(false);
    const bool yes = ask::YesNo(&form, QString::fromUtf8("置き換えますか？"));
    ask::SetTestMode(true);
    EXPECT_FALSE(yes);
    // The order of the buttons depends on the platform's style, so the captions are sorted before
    // comparing.
    buttons.sort();
    EXPECT_EQ(buttons, (QStringList{QString::fromUtf8("いいえ"), QString::fromUtf8("はい")}));
}

// The open dialog speaks Japanese: its captions, buttons, tooltips, column
// heads, file types, and the sizes and dates of the files listed (the test
// runs under LC_ALL=C, where Qt's file list would write "4 Jan 2027"),
// which it shows whole.
TEST_F(DataconvWindow, TheOpenDialogIsJapanese) {
    WriteBytes(dir.file("plan.csv"), "0123456789");
    const QString plan = QString::fromStdString(dir.file("plan.csv").string());
    QStringList texts;
    QString size, date;
    QStringList cut;
    // Everything is gathered while the dialog is open and judged after it has closed.
    QTimer::singleShot(0, [&] {
        QFileDialog* d = form.OpenDialog1;
        if (auto* tree = d->findChild<QTreeView*>()) {
            // The list is read in the background.
            QAbstractItemModel* m = tree->model();
            QModelIndex row;
            const bool listed = QTest::qWaitFor([&] {
                for (int r = 0; r < m->rowCount(tree->rootIndex()); ++r)
                    if (m->index(r, 0, tree->rootIndex()).data().toString() == "plan.csv")
                        row = m->index(r, 0, tree->rootIndex());
                return row.isValid();
            });
            // EXPECT rather than ASSERT: an early return here would skip the reject at the end,
            // and the click would never return.
            EXPECT_TRUE(listed) << "plan.csv is not listed";
            size = row.siblingAtColumn(1).data().toString();
            date = row.siblingAtColumn(3).data().toString();
            texts << size << date;
            // Size, type and date shown whole, not cut to "2027/0…".
            for (int c = 1; c <= 3; ++c) {
                const QString cell = row.siblingAtColumn(c).data().toString();
                // The columns may get their width a little after the file is listed, so each has
                // up to half a second; a cell still too narrow then goes into cut.
                if (!QTest::qWaitFor(
                        [&] {
                            // sizeHintForColumn is protected in QTreeView and public in its base
                            // class, hence the cast.
                            return tree->header()->sectionSize(c) >=
                                   static_cast<QAbstractItemView*>(tree)->sizeHintForColumn(c);
                        },
                        500))
                    cut << cell;
            }
        }
        for (QLabel* l : d->findChildren<QLabel*>())
            if (l->isVisible()) texts << l->text();
        for (QAbstractButton* b : d->findChildren<QAbstractButton*>())
            if (b->isVisible()) texts << b->text() << b->toolTip();
        // Restricted by object name to the file types: the dialog's other combo box lists folders,
        // whose names may well hold Latin letters.
        for (QComboBox* c : d->findChildren<QComboBox*>(QStringLiteral("fileTypeCombo")))
            for (int i = 0; i < c->count(); ++i)
                texts << c->itemText(i);
        if (auto* tree = d->findChild<QTreeView*>()) {
            QAbstractItemModel* m = tree->model();
            for (int c = 0; c < m->columnCount(); ++c)
                texts << m->headerData(c, Qt::Horizontal).toString();
        }
        d->reject();
    });
    form.Button1->click();
    // Buttons with only an icon have no text. If nothing at all was gathered, the loop below would
    // pass without checking anything, so that fails first.
    texts.removeAll(QString());
    ASSERT_FALSE(texts.isEmpty());
    // A word of Latin letters (the file patterns aside) is a text left in English.
    static const QRegularExpression english(QStringLiteral("[A-Za-z]{2,}"));
    for (QString t : texts) {
        // Takes out patterns such as "(*.csv *.txt)", whose letters are no English. A single
        // letter, such as a shortcut key, passes because the expression needs two in a row.
        t.remove(QRegularExpression(QStringLiteral("\\(\\*[^)]*\\)")));
        EXPECT_FALSE(english.match(t).hasMatch()) << t.toStdString();
    }
    EXPECT_TRUE(texts.contains(QString::fromUtf8("計画データ (*.csv *.txt)")));
    EXPECT_EQ(cut, QStringList());
    EXPECT_EQ(size, QString::fromUtf8("10 バイト"));
    const QLocale japanese(QLocale::Japanese, QLocale::Japan);
    // Built from the file's own time with an explicit Japanese locale, so the locale of the run
    // doesn't matter.
    EXPECT_EQ(date, japanese.toString(QFileInfo(plan).lastModified(), QLocale::ShortFormat));
}

} // namespace

int main(int argc, char** argv) {
    // Listing the cases (ctest does it before every run) needs no window.
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]) == "--gtest_list_tests") {
            ::testing::InitGoogleTest(&argc, argv);
            return RUN_ALL_TESTS();
        }
    // A platform already chosen in the environment is kept, for instance to watch the windows on a
    // real screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt's file dialog keeps its columns and places in the user's settings:
    // each run starts without them and leaves the user's alone.
    QTemporaryDir config;
    // Set before the application exists, so that no settings are read from the user's folder
    // first.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    QApplication app(argc, argv);
    InstallFontSubstitutions();
    if (!UseJapaneseTexts()) {
        std::fputs("Qt's Japanese translation (qtbase_ja.qm) is not installed\n", stderr);
        return 1;
    }
    // Must be on before the tests run, or the first message box would wait for a user who isn't
    // there.
    ask::SetTestMode(true);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
