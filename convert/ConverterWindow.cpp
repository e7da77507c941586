#include "convert/ConverterWindow.h"

#include "convert/Ask.h"
#include "convert/Convert.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLibraryInfo>
#include <QLocale>
#include <QPushButton>
#include <QSplitter>
#include <QTranslator>
#include <QTreeView>

#include <algorithm>
#include <cstdlib>

namespace dataconv {

namespace {

const QString kGothic = QString::fromUtf8("ＭＳ Ｐゴシック");

// Qt's file list writes sizes and dates in the system's locale (English
// under LANG=C, and whatever Windows is set to), not the default one the
// program sets: this writes them in the default locale.
class LocaleFileColumns : public QIdentityProxyModel {
  public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override {
        auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files) return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        switch (index.column()) {
        case 1: // size; a folder has none
            if (!files->isDir(source)) return QLocale().formattedDataSize(files->size(source));
            break;
        case 3: // date modified
            return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
        }
        return QIdentityProxyModel::data(index, role);
    }
};

// Qt's dialog opens with fixed column widths that cut the sizes, types and
// dates, and a places list that cuts "コンピュータ": the columns take the
// width their texts need and the name the rest, in a dialog wide enough.
void FitFileColumns(QFileDialog& dlg) {
    if (auto* tree = dlg.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* head = tree->header();
        head->setStretchLastSection(false);
        head->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int c = 1; c < head->count(); ++c)
            head->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    }
    dlg.resize(std::max(dlg.width(), 820), std::max(dlg.height(), 480));
    if (auto* split = dlg.findChild<QSplitter*>(QStringLiteral("splitter")))
        split->setSizes({160, dlg.width() - 160});
}

// Paths go to the conversion as the system's bytes and come back the same way.
std::string ToPathBytes(const QString& path) {
#ifdef _WIN32
    return path.toStdString(); // UTF-8, see NativePath
#else
    return QFile::encodeName(path).toStdString();
#endif
}

QString FromPathBytes(const std::string& path) {
#ifdef _WIN32
    return QString::fromStdString(path);
#else
    return QFile::decodeName(QByteArray::fromStdString(path));
#endif
}

} // namespace

void InstallFontSubstitutions() {
    // Qt takes a substitute only when the requested family is missing, so
    // the original wins where it is installed; asking the font database here
    // would cost a scan of every font at start-up.
    QFont::insertSubstitutions(kGothic,
                               {QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic")});
}

bool HasDisplay() {
#if defined(_WIN32) || defined(__APPLE__)
    return true;
#else
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* v = std::getenv(name);
        if (v && *v) return true;
    }
    return false;
#endif
}

ConverterWindow::ConverterWindow() {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QString::fromUtf8("計画書データ変換"));
    QFont font(kGothic);
    font.setPixelSize(12);
    setFont(font);
    // Outer 288 x 198 at (336, 288): a frame of 4 pixels each side and a
    // 23-pixel caption around the client area.
    move(336, 288);
    resize(288 - 8, 198 - 27);

    Button1 = new QPushButton(QString::fromUtf8("変換　V.0.0 --> V.0.1"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(24, 48, 217, 25);
    Button2 = new QPushButton(QString::fromUtf8("処理終了"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(24, 88, 217, 25);
    connect(Button1, &QPushButton::clicked, this, &ConverterWindow::pickAndConvert);
    connect(Button2, &QPushButton::clicked, this, &ConverterWindow::endProgram);

    // Qt's own dialog, the same on every system.
    OpenDialog1 = new QFileDialog(this);
    OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
    OpenDialog1->setOption(QFileDialog::DontUseNativeDialog);
    OpenDialog1->setProxyModel(new LocaleFileColumns(OpenDialog1));
    FitFileColumns(*OpenDialog1);
    OpenDialog1->setFileMode(QFileDialog::ExistingFile);
    OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);
    OpenDialog1->setNameFilters(
        {QString::fromUtf8("計画データ (*.csv *.txt)"), QString::fromUtf8("すべてのファイル (*)")});
}

bool UseJapaneseTexts() {
    const QLocale japanese(QLocale::Japanese, QLocale::Japan);
    QLocale::setDefault(japanese);
    static QTranslator* qtTexts = nullptr;
    if (qtTexts) return true;
    auto* t = new QTranslator(qApp);
    if (!t->load(japanese, QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete t;
        return false;
    }
    QCoreApplication::installTranslator(t);
    qtTexts = t;
    return true;
}

void ConverterWindow::pickAndConvert() {
    OpenDialog1->setDirectory(QDir::currentPath());
    OpenDialog1->selectFile(QString());
    if (OpenDialog1->exec() != QDialog::Accepted) return;
    const QString chosen = OpenDialog1->selectedFiles().value(0);
    if (chosen.isEmpty()) return;
    // Like the system's open dialog, the chosen folder becomes the current one.
    QDir::setCurrent(QFileInfo(chosen).absolutePath());

    const std::string in = ToPathBytes(chosen);
    const std::string out = OutputNameFor(in);
    const QString outShown = FromPathBytes(out);
    bool replace = false;
    if (QFileInfo::exists(outShown)) {
        // It may hold plans saved since an earlier conversion.
        const QString question = QString::fromUtf8("出力ファイル「%1」はすでにあります。\n"
                                                   "置き換えますか？")
                                     .arg(QDir::toNativeSeparators(outShown));
        if (!ask::YesNo(this, question)) return;
        replace = true;
    }

    QApplication::setOverrideCursor(Qt::WaitCursor);
    const ConvertResult r = ConvertFile(NativePath(in), NativePath(out), replace);
    QApplication::restoreOverrideCursor();

    const QString text =
        QString::fromStdString(DescribeResult(r, QDir::toNativeSeparators(chosen).toStdString(),
                                              QDir::toNativeSeparators(outShown).toStdString()));
    if (r.ok())
        ask::Info(this, text);
    else
        ask::Error(this, text);
}

void ConverterWindow::endProgram() {
    close();
    QCoreApplication::quit();
}

} // namespace dataconv
